#include "panel_app/domain/value/set_only_touch_button_mode.h"

#include "panel_app/domain/json/json_enum.h"

namespace panel {

SetOnlyTouchButtonMode readSetOnlyTouchButtonMode(const JsonObjectReader& reader, const char* key)
{
    const QString text = reader.stringOr(key, QString());
    if (text.isEmpty() || text == enumName(SetOnlyTouchButtonMode::normal))
        return SetOnlyTouchButtonMode::normal;
    return SetOnlyTouchButtonMode::pressAndRelease;
}

} // namespace panel
