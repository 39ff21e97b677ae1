#pragma once

#include "panel_app/domain/value/enum_names.h"

namespace panel {

// How a Telnet device logs in: standard prompts, the device's own prompt maps,
// or no login exchange.
enum class DeviceTelnetMode { normal, custom, echo };

template<>
struct EnumNames<DeviceTelnetMode> {
    static constexpr std::string_view type = "DeviceTelnetMode";
    static constexpr std::array<std::string_view, 3> names{"normal", "custom", "echo"};
};

} // namespace panel
