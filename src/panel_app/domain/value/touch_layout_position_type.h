#pragma once

#include "panel_app/domain/value/enum_names.h"

namespace panel {

class JsonObjectReader;

// How a page's layout is drawn: a grid page, or a Slide Layout page of source
// and sink strips.
enum class TouchLayoutPositionType { normal, matrix };

template<>
struct EnumNames<TouchLayoutPositionType> {
    static constexpr std::string_view type = "TouchLayoutPositionType";
    static constexpr std::array<std::string_view, 2> names{"normal", "matrix"};
};

// The stored position type: only the exact text "matrix" gives `matrix`;
// anything else, of whatever JSON type, missing and null included, gives
// `normal`.
TouchLayoutPositionType readTouchLayoutPositionType(const JsonObjectReader& reader, const char* key = "type");

} // namespace panel
