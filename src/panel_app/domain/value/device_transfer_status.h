#pragma once

#include "panel_app/domain/value/enum_names.h"

namespace panel {

// Whether a panel found by discovery still answers; the value name is what
// the transfer dialog shows.
enum class DeviceTransferStatus { online, offline };

template<>
struct EnumNames<DeviceTransferStatus> {
    static constexpr std::string_view type = "DeviceTransferStatus";
    static constexpr std::array<std::string_view, 2> names{"online", "offline"};
};

} // namespace panel
