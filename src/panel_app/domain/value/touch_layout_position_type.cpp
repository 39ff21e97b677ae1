#include "panel_app/domain/value/touch_layout_position_type.h"

#include "panel_app/domain/json/json_enum.h"

namespace panel {

TouchLayoutPositionType readTouchLayoutPositionType(const JsonObjectReader& reader, const char* key)
{
    // Any JSON value is accepted here, not only texts: the page is then
    // drawn as a grid, which every layout can be.
    const Json& json = reader.json();
    const auto it = json.find(key);
    if (it != json.end() && it->is_string() && QString::fromStdString(it->get_ref<const std::string&>()) == enumName(TouchLayoutPositionType::matrix))
        return TouchLayoutPositionType::matrix;
    return TouchLayoutPositionType::normal;
}

} // namespace panel
