/*
 * Carries a source's value and colour to JSON and back, next to the id, name and icon kept by the
 * base class. The links to sinks are not written, so they have to be made again after a read or a
 * copy.
 */
#include "panel_app/domain/button/source_touch_button.h"

#include "panel_app/domain/button/button_json.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/color_preset.h"
#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/json/json_enum.h"

namespace panel {

SourceTouchButton::SourceTouchButton(Options options)
    : SourceAndSinkTouchButton(std::move(options.id), std::move(options.name), std::move(options.icon))
    , value(std::move(options.value))
    , color(options.color ? std::move(*options.color) : ColorPreset::white())
{
}

Json SourceTouchButton::toJson() const
{
    Json json = Json::object();
    json["type"] = panel::toJson(kind);
    json["name"] = panel::toJson(name);
    json["id"] = panel::toJson(id);
    json["icon"] = detail::iconToJson(icon);
    json["value"] = panel::toJson(value);
    json["color"] = color.toJson();
    return json;
}

std::shared_ptr<SourceTouchButton> SourceTouchButton::fromJson(const Json& json, const QString& context)
{
    const JsonObjectReader r(json, context);
    // Null when the key is missing. The option then stays none and the constructor puts in White,
    // so the default is decided in one place. A colour that is present is read with its own path,
    // so that an error inside it can be located.
    const Json* color = r.optionalObject("color");
    return std::make_shared<SourceTouchButton>(Options{
        .icon = detail::readIcon(r, "icon"),
        .name = r.optionalString("name", ConfigLimits::maxNameLength).value_or(QString()),
        .id = r.optionalString("id"),
        .value = r.stringOr("value", QString()),
        .color = color ? std::optional(TouchColor::fromJson(*color, r.pathOf("color"))) : std::nullopt,
    });
}

} // namespace panel
