#pragma once

#include "panel_app/domain/value/enum_names.h"

namespace panel {

// The role of a matrix button; never stored.
enum class TouchButtonRole { source, sink };

template<>
struct EnumNames<TouchButtonRole> {
    static constexpr std::string_view type = "TouchButtonRole";
    static constexpr std::array<std::string_view, 2> names{"source", "sink"};
};

} // namespace panel
