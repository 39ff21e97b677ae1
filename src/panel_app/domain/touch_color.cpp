/*
 * Converts a named colour to and from JSON and to a log text. A missing flag is written as null.
 */
#include "panel_app/domain/touch_color.h"

#include "panel_app/domain/json/json_object_reader.h"

namespace panel {

Json TouchColor::toJson() const
{
    Json json = Json::object();
    json["name"] = panel::toJson(name);
    json["value"] = value;
    json["flag"] = flag ? Json(*flag) : Json(nullptr);
    return json;
}

TouchColor TouchColor::fromJson(const Json& json, const QString& context)
{
    const JsonObjectReader reader(json, context);
    // The accepted range is exactly 32 bits, so the cast to QRgb loses nothing.
    TouchColor color{
        .name = reader.requiredString("name"),
        .value = static_cast<QRgb>(reader.requiredInt("value", {0, 0xFFFFFFFFLL})),
    };
    if (const std::optional<std::int64_t> flag = reader.optionalInt("flag"))
        color.flag = static_cast<int>(*flag);
    return color;
}

QString TouchColor::toString() const
{
    // One arg() call fills all three places at once, so a "%2" within a name stays as it is. The
    // value is padded to eight digits: 0xFF00 gives "0000ff00".
    return QStringLiteral("TouchColor { name: %1, value: #%2, flag: %3 }")
        .arg(name, QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')), flag ? QString::number(*flag) : QStringLiteral("null"));
}

} // namespace panel
