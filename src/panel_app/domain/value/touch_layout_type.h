#pragma once

#include "panel_app/domain/value/enum_names.h"

namespace panel {

// The layout chosen when a page is created (it picks a layout preset); never
// stored. `specific2xN` is the Slide Layout.
enum class TouchLayoutType { uniform2x2, uniform3x3, uniform3x4, specific4x3, specific2xN };

template<>
struct EnumNames<TouchLayoutType> {
    static constexpr std::string_view type = "TouchLayoutType";
    static constexpr std::array<std::string_view, 5> names{"uniform2x2", "uniform3x3", "uniform3x4", "specific4x3", "specific2xN"};
};

} // namespace panel
