/*
 * Builds, writes and reads the button that queries one device and shows the reply. Device and name
 * live in the base class, the rest here. The reply takes no part in the options or the JSON, so a
 * button that was just read starts without one.
 */
#include "panel_app/domain/button/get_only_touch_button.h"

#include "panel_app/domain/button/button_json.h"
#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/json/json_enum.h"
#include "panel_app/domain/touch_defaults.h"

namespace panel {

GetOnlyTouchButton::GetOnlyTouchButton(Options options)
    : SingleDeviceTouchButton(std::move(options.device), std::move(options.name))
    , icon(std::move(options.icon))
    , message(std::move(options.message))
    , commands(std::move(options.commands))
    , backgroundImage(std::move(options.backgroundImage))
{
}

QByteArray GetOnlyTouchButton::shownBackgroundImage() const
{
    // The default steps in when no image is set; an image that is set but holds no bytes is
    // returned as it is.
    return backgroundImage ? *backgroundImage : TouchDefaults::getOnlyButtonBackgroundImageBytes();
}

Json GetOnlyTouchButton::toJson() const
{
    Json json = Json::object();
    json["device"] = panel::toJson(device);
    json["type"] = panel::toJson(kind);
    json["name"] = panel::toJson(name);
    json["icon"] = detail::iconToJson(icon);
    json["message"] = panel::toJson(message);
    json["commands"] = detail::textsToJson(commands);
    // Writes the field and not `shownBackgroundImage()`, so the program's default never gets
    // stored as if it were the button's own image.
    json["backgroundImage"] = bytesToJson(backgroundImage);
    return json;
}

std::shared_ptr<GetOnlyTouchButton> GetOnlyTouchButton::fromJson(const Json& json, const QString& context)
{
    const JsonObjectReader r(json, context);
    ConfigLimits::checkSizes(r, {"commands"}, ConfigLimits::maxCommandsPerButton);
    // A missing name, message or command list becomes empty, while a missing device stays none,
    // which is not the same as an empty UUID.
    return std::make_shared<GetOnlyTouchButton>(Options{
        .device = r.optionalString("device"),
        .name = r.optionalString("name", ConfigLimits::maxNameLength).value_or(QString()),
        .icon = detail::readIcon(r, "icon"),
        .message = r.stringOr("message", QString()),
        .commands = r.optionalStringList("commands").value_or(QStringList()),
        .backgroundImage = r.optionalBytes("backgroundImage"),
    });
}

} // namespace panel
