/*
 * Reads a button type by name, then turns the two editor-only kinds into none; an absent type
 * passes through as none too.
 */
#include "panel_app/domain/value/touch_button_type.h"

#include "panel_app/domain/json/json_enum.h"

namespace panel {

std::optional<TouchButtonType> readStoredButtonType(const JsonObjectReader& reader, const char* key)
{
    const std::optional<TouchButtonType> type = readEnum<TouchButtonType>(reader, key);
    if (type == TouchButtonType::sourceAndSink || type == TouchButtonType::matrix)
        return std::nullopt;
    return type;
}

} // namespace panel
