/*
 * Converts a named theme to and from JSON, leaving the colours to ColorSwatch.
 */
#include "panel_app/domain/touch_theme.h"

#include "panel_app/domain/json/json_object_reader.h"

namespace panel {

Json TouchTheme::toJson() const
{
    Json json = Json::object();
    json["name"] = panel::toJson(name);
    json["color"] = color.toJson();
    return json;
}

TouchTheme TouchTheme::fromJson(const Json& json, const QString& context)
{
    const JsonObjectReader reader(json, context);
    // The path for error messages: a context of "theme" gives "theme.color", an empty one just
    // "color".
    const QString colorContext = context.isEmpty() ? QStringLiteral("color") : context + QStringLiteral(".color");
    return TouchTheme{
        .name = reader.requiredString("name"),
        .color = ColorSwatch::fromJson(reader.requiredObject("color"), colorContext),
    };
}

} // namespace panel
