/*
 * Converts a swatch to and from a flat JSON object and looks shades up by key. All of it relies on
 * shadeKeys and shades running in step, so a key and its colour share one index.
 */
#include "panel_app/domain/color_swatch.h"

#include "panel_app/domain/json/json_object_reader.h"

#include <algorithm>

namespace panel {

namespace {

std::string keyOf(int shadeKey)
{
    return std::to_string(shadeKey);
}

} // namespace

std::optional<QRgb> ColorSwatch::shade(int key) const
{
    const auto it = std::find(shadeKeys.begin(), shadeKeys.end(), key);
    if (it == shadeKeys.end())
        return std::nullopt;
    // Key 300 is found at index 3 and gives shades[3]; 550 is not in the list and has already
    // returned none.
    return shades[static_cast<std::size_t>(it - shadeKeys.begin())];
}

Json ColorSwatch::toJson() const
{
    Json json = Json::object();
    json["primary"] = primary;
    for (std::size_t i = 0; i < shadeKeys.size(); ++i)
        json[keyOf(shadeKeys[i])] = shades[i];
    return json;
}

ColorSwatch ColorSwatch::fromJson(const Json& json, const QString& context)
{
    const JsonObjectReader reader(json, context);
    // The full range of an unsigned 32-bit colour, so the casts below lose nothing.
    const JsonIntRange argb{0, 0xFFFFFFFFLL};
    ColorSwatch swatch;
    swatch.primary = static_cast<QRgb>(reader.requiredInt("primary", argb));
    for (std::size_t i = 0; i < shadeKeys.size(); ++i)
        swatch.shades[i] = static_cast<QRgb>(reader.requiredInt(keyOf(shadeKeys[i]).c_str(), argb));
    return swatch;
}

} // namespace panel
