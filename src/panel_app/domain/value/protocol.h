#pragma once

#include "panel_app/domain/value/enum_names.h"

namespace panel {

// The link of a device or trigger.
enum class Protocol { telnet, tcp, udp };

template<>
struct EnumNames<Protocol> {
    static constexpr std::string_view type = "Protocol";
    static constexpr std::array<std::string_view, 3> names{"telnet", "tcp", "udp"};
};

} // namespace panel
