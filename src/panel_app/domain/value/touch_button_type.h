#pragma once

#include "panel_app/domain/value/enum_names.h"

namespace panel {

class JsonObjectReader;

// The kind of a button. `sourceAndSink` and `matrix` are editor choices only: no
// record has them.
enum class TouchButtonType { setOnly, getOnly, setAndGet, source, sink, sourceAndSink, matrix, allInOne };

template<>
struct EnumNames<TouchButtonType> {
    static constexpr std::string_view type = "TouchButtonType";
    static constexpr std::array<std::string_view, 8> names{"setOnly", "getOnly", "setAndGet", "source", "sink", "sourceAndSink", "matrix",
        "allInOne"};
};

// The type of a stored button object: none when the key is missing or null,
// and for the editor-only `sourceAndSink` and `matrix` (the element stays
// empty); any other name that is no value fails.
std::optional<TouchButtonType> readStoredButtonType(const JsonObjectReader& reader, const char* key = "type");

} // namespace panel
