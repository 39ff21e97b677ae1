#pragma once

#include "panel_app/domain/value/enum_names.h"

namespace panel {

// Whether a Telnet device's replies are awaited.
enum class DeviceTelnetEchoMode { accept, ignore };

template<>
struct EnumNames<DeviceTelnetEchoMode> {
    static constexpr std::string_view type = "DeviceTelnetEchoMode";
    static constexpr std::array<std::string_view, 2> names{"accept", "ignore"};
};

} // namespace panel
