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
        // The list of pages, read in pieces when the parser comes to its end.
        bool pieces = false;
    };
    std::vector<Skip> skips;
    std::size_t next = 0;
    // The skip the parser was just led past, until its list's end takes it.
    std::optional<std::size_t> passed;
    // Where the lists under a "pages" key start (their "["), as found.
    std::vector<const char*> pageLists;
    // The list of pages led past whole: the commas its pieces end at (the
    // last at its "]"), and the byte lists in it, which its pieces take.
    struct Pieces {
        const char* open;
        std::vector<const char*> ends;
        std::vector<Skip> skips;
    };
    std::optional<Pieces> pieces;
    bool piecesPassed = false;
};

} // namespace panel
