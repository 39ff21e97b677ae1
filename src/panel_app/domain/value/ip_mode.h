#pragma once

#include "panel_app/domain/value/enum_names.h"

namespace panel {

// How the panel's Ethernet interface is set up.
enum class IpMode {
    unaltered,
    dhcp,
    static_ // stored as "static" (a C++ keyword)
};

template<>
struct EnumNames<IpMode> {
    static constexpr std::string_view type = "IpMode";
    static constexpr std::array<std::string_view, 3> names{"unaltered", "dhcp", "static"};
};

} // namespace panel
