#pragma once

#include "panel_app/domain/value/enum_names.h"

namespace panel {

class JsonObjectReader;

// How a set-only button sends: its rows at a press, or press commands at the
// press and release commands at the release.
enum class SetOnlyTouchButtonMode { normal, pressAndRelease };

template<>
struct EnumNames<SetOnlyTouchButtonMode> {
    static constexpr std::string_view type = "SetOnlyTouchButtonMode";
    static constexpr std::array<std::string_view, 2> names{"normal", "pressAndRelease"};
};

// The stored mode: `normal` when missing, null, the empty text or "normal";
// any other value, of whatever JSON type, gives `pressAndRelease` (never an
// error).
SetOnlyTouchButtonMode readSetOnlyTouchButtonMode(const JsonObjectReader& reader, const char* key = "mode");

} // namespace panel
