#include "panel_app/domain/value/touch_layout_position_type.h"

#include "panel_app/domain/json/json_enum.h"

namespace panel {

TouchLayoutPositionType readTouchLayoutPositionType(const JsonObjectReader& reader, const char* key)
{
    if (reader.stringOr(key, QString()) == enumName(TouchLayoutPositionType::matrix))
        return TouchLayoutPositionType::matrix;
    return TouchLayoutPositionType::normal;
}

} // namespace panel
