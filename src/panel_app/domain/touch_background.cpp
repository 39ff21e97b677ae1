/*
 * Resolves a background's unset values to the defaults when they are read, so the fields and the
 * JSON still tell "unset" from a chosen value.
 */
#include "panel_app/domain/touch_background.h"

#include "panel_app/domain/json/json_object_reader.h"
#include "panel_app/domain/touch_defaults.h"

#include <algorithm>
#include <cmath>

namespace panel {

QByteArray TouchBackground::image() const
{
    return imageBytes ? *imageBytes : TouchDefaults::backgroundImageBytes();
}

double TouchBackground::shownTransparency() const
{
    const double value = transparency.value_or(defaultTransparency);
    // std::clamp would hand a NaN back unchanged, so it is caught first. Other values are limited:
    // 1.7 shows as 1.0, which leaves an overlay opacity of 0.
    if (std::isnan(value))
        return defaultTransparency;
    return std::clamp(value, 0.0, 1.0);
}

Json TouchBackground::toJson() const
{
    Json json = Json::object();
    json["imageBytes"] = bytesToJson(imageBytes);
    json["transparency"] = transparency ? Json(*transparency) : Json(nullptr);
    return json;
}

TouchBackground TouchBackground::fromJson(const Json& json, const QString& context)
{
    const JsonObjectReader reader(json, context);
    return TouchBackground{
        .imageBytes = reader.optionalBytes("imageBytes"),
        .transparency = reader.optionalFloat("transparency"),
    };
}

} // namespace panel
