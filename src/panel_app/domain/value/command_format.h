#pragma once

#include "panel_app/domain/value/enum_names.h"

namespace panel {

// How a device's command texts are written: plain text, or rows of hex byte
// values sent as those bytes.
enum class CommandFormat { ascii, hex };

template<>
struct EnumNames<CommandFormat> {
    static constexpr std::string_view type = "CommandFormat";
    static constexpr std::array<std::string_view, 2> names{"ascii", "hex"};
};

} // namespace panel
