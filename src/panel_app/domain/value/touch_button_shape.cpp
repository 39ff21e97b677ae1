/*
 * Reads a stored shape, settling the missing, null and empty cases before the name is looked up.
 */
#include "panel_app/domain/value/touch_button_shape.h"

#include "panel_app/domain/json/json_enum.h"

namespace panel {

TouchButtonShape readTouchButtonShape(const JsonObjectReader& reader, const char* key)
{
    if (reader.stringOr(key, QString()).isEmpty())
        return TouchButtonShape::entire;
    return *readEnum<TouchButtonShape>(reader, key);
}

} // namespace panel
