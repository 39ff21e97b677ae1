#include "panel_app/domain/value/set_only_touch_button_mode.h"

#include "panel_app/domain/json/json_enum.h"

namespace panel {

SetOnlyTouchButtonMode readSetOnlyTouchButtonMode(const JsonObjectReader& reader, const char* key)
{
    // Any JSON value is accepted: only the absent, empty or "normal" mode is
    // `normal`, whatever else is stored means press and release.
    const Json& json = reader.json();
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return SetOnlyTouchButtonMode::normal;
    if (it->is_string()) {
        const QString text = QString::fromStdString(it->get_ref<const std::string&>());
        if (text.isEmpty() || text == enumName(SetOnlyTouchButtonMode::normal))
            return SetOnlyTouchButtonMode::normal;
    }
    return SetOnlyTouchButtonMode::pressAndRelease;
}

} // namespace panel
