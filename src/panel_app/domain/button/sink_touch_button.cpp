/*
 * Stores a sink's device and commands and carries them to JSON and back. The constructor hands id,
 * name and icon to the base class, which makes up an id when none is given, and keeps the rest
 * here. toJson leaves out source and routings, so a button that has been read starts with routings
 * at 0 and has to be bound again.
 */
#include "panel_app/domain/button/sink_touch_button.h"

#include "panel_app/domain/button/button_json.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/json/json_enum.h"

namespace panel {

SinkTouchButton::SinkTouchButton(Options options)
    : SourceAndSinkTouchButton(std::move(options.id), std::move(options.name), std::move(options.icon))
    , device(std::move(options.device))
    , getCommand(std::move(options.getCommand))
    , expResponse(std::move(options.expResponse))
    , setCommand(std::move(options.setCommand))
    , setNullCommand(std::move(options.setNullCommand))
{
}

Json SinkTouchButton::toJson() const
{
    Json json = Json::object();
    json["type"] = panel::toJson(kind);
    json["name"] = panel::toJson(name);
    json["id"] = panel::toJson(id);
    json["icon"] = detail::iconToJson(icon);
    json["device"] = panel::toJson(device);
    json["getCommand"] = panel::toJson(getCommand);
    json["expResponse"] = panel::toJson(expResponse);
    json["setCommand"] = panel::toJson(setCommand);
    json["setNullCommand"] = panel::toJson(setNullCommand);
    return json;
}

std::shared_ptr<SinkTouchButton> SinkTouchButton::fromJson(const Json& json, const QString& context)
{
    const JsonObjectReader r(json, context);
    // A missing id stays none here and is filled in by the constructor, so reading the same object
    // twice gives two buttons with different ids. Once toJson has written the id, later reads keep
    // it.
    return std::make_shared<SinkTouchButton>(Options{
        .icon = detail::readIcon(r, "icon"),
        .name = r.optionalString("name", ConfigLimits::maxNameLength).value_or(QString()),
        .id = r.optionalString("id"),
        .device = r.optionalString("device"),
        .getCommand = r.stringOr("getCommand", QString()),
        .expResponse = r.stringOr("expResponse", QString()),
        .setCommand = r.stringOr("setCommand", QString()),
        .setNullCommand = r.stringOr("setNullCommand", QString()),
    });
}

} // namespace panel
