#include "panel_app/domain/touch_icon_factory.h"

#include "panel_app/domain/json/json_object_reader.h"

namespace panel {

std::optional<TouchIcon> TouchIconFactory::fromJson(const Json& json, const QString& context)
{
    if (json.is_null())
        return std::nullopt;
    const JsonObjectReader reader(json, context);
    const std::optional<QString> type = reader.optionalString("type");
    if (type == PngTouchIcon::typeName)
        return PngTouchIcon::fromJson(json, context);
    if (type == SvgTouchIcon::typeName)
        return SvgTouchIcon::fromJson(json, context);
    // Icons of kinds this version doesn't know are dropped, not refused.
    return std::nullopt;
}

} // namespace panel
