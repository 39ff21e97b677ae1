#pragma once

#include "panel_app/domain/value/enum_names.h"

namespace panel {

class JsonObjectReader;

// Which part of its cell a layout element occupies.
enum class TouchButtonShape { entire, leftPart, rightPart };

template<>
struct EnumNames<TouchButtonShape> {
    static constexpr std::string_view type = "TouchButtonShape";
    static constexpr std::array<std::string_view, 3> names{"entire", "leftPart", "rightPart"};
};

// The stored shape: `entire` when missing, null or the empty text; any other
// name that is no value fails.
TouchButtonShape readTouchButtonShape(const JsonObjectReader& reader, const char* key = "shape");

} // namespace panel
