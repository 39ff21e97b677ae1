#pragma once

#include "panel_app/domain/value/enum_names.h"

namespace panel {

// The model a device was created from; the category dropdown lists them in
// this order.
enum class DeviceCategory { other, kelM1, kelM2, kelM3, dorP1, dorP2, dorP3, dorP4, matrix };

template<>
struct EnumNames<DeviceCategory> {
    static constexpr std::string_view type = "DeviceCategory";
    static constexpr std::array<std::string_view, 9> names{"other", "kelM1", "kelM2", "kelM3", "dorP1", "dorP2", "dorP3", "dorP4", "matrix"};
};

} // namespace panel
