#pragma once

#include "panel_app/domain/json/json_fwd.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <vector>

namespace panel {

// The byte lists of a text found ahead of the parser: each list of plain
// integers 0 to 255 under a byte list key, read at a fraction of the cost
// of a token per number. The parser is led past them (it sees "[]"), and
// takes their bytes at the list's end.
struct ByteListSkips {
    using Bytes = Json::binary_t::container_type;
    struct Skip {
        const char* from; // just after the "["
        const char* to;   // the "]"
        Bytes bytes;
    };
    std::vector<Skip> skips;
    std::size_t next = 0;
    // The skip the parser was just led past, until its list's end takes it.
    std::optional<std::size_t> passed;
};

} // namespace panel
