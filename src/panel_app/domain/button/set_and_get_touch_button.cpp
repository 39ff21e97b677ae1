/*
 * Builds, writes and reads the button that sends set commands and shows a state. Its lists run in
 * parallel by position: delays belong to set commands, status icons to expected replies. The
 * constructor evens out the delays alone, so the other lists may differ in length and are read
 * through the bounds-checked accessors. The current status stays out of the JSON.
 */
#include "panel_app/domain/button/set_and_get_touch_button.h"

#include "panel_app/domain/button/button_json.h"
#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/json/json_enum.h"

namespace panel {

SetAndGetTouchButton::SetAndGetTouchButton(Options options)
    : SingleDeviceTouchButton(std::move(options.device), std::move(options.name))
    , setCommands(std::move(options.setCommands))
    , getCommand(std::move(options.getCommand))
    , expResponses(std::move(options.expResponses))
    , statusIcons(std::move(options.statusIcons))
    , defaultIcon(std::move(options.defaultIcon))
    , delayTimes(std::move(options.delayTimes))
    , longPressInterval(options.longPressInterval)
{
    // Uses the member, since the list in `options` has been moved from. Three set commands with
    // delays {2} get {2, 0, 0}; delays beyond the last command are kept.
    detail::padTo(delayTimes, setCommands.size(), 0);
}

std::optional<TouchIcon> SetAndGetTouchButton::statusIconAt(qsizetype index) const
{
    // `unknownStatus` (-1) lies before the start and gives none, as does a state without an icon:
    // with three expected replies and two icons, state 2 has none. `defaultIcon` is not
    // substituted here.
    return detail::itemAt(statusIcons, index, std::optional<TouchIcon>());
}

int SetAndGetTouchButton::delayAt(qsizetype index) const
{
    return detail::itemAt(delayTimes, index, 0);
}

Json SetAndGetTouchButton::toJson() const
{
    Json json = Json::object();
    json["device"] = panel::toJson(device);
    json["type"] = panel::toJson(kind);
    json["name"] = panel::toJson(name);
    json["getCommand"] = panel::toJson(getCommand);
    json["expResponses"] = detail::textsToJson(expResponses);
    json["setCommands"] = detail::textsToJson(setCommands);
    json["statusIcons"] = detail::iconsToJson(statusIcons);
    json["defaultIcon"] = detail::iconToJson(defaultIcon);
    json["delayTimes"] = detail::intsToJson(delayTimes);
    json["longPressInterval"] = longPressInterval;
    return json;
}

std::shared_ptr<SetAndGetTouchButton> SetAndGetTouchButton::fromJson(const Json& json, const QString& context)
{
    const JsonObjectReader r(json, context);
    // Limits the sizes but does not compare the lists with one another, so unequal lengths are
    // accepted.
    ConfigLimits::checkSizes(r, {"setCommands", "expResponses", "statusIcons", "delayTimes"}, ConfigLimits::maxCommandsPerButton);
    // The constructor pads the delays after reading, so a record with too few of them still loads.
    // `longPressInterval` has a bound of its own because it counts tenths of a second, where the
    // delays are whole seconds.
    return std::make_shared<SetAndGetTouchButton>(Options{
        .device = r.optionalString("device"),
        .name = r.optionalString("name", ConfigLimits::maxNameLength).value_or(QString()),
        .setCommands = r.optionalStringList("setCommands").value_or(QStringList()),
        .getCommand = r.stringOr("getCommand", QString()),
        .expResponses = r.optionalStringList("expResponses").value_or(QStringList()),
        .statusIcons = detail::readIcons(r, "statusIcons"),
        .defaultIcon = detail::readIcon(r, "defaultIcon"),
        .delayTimes = ConfigLimits::intervalList(r, "delayTimes"),
        .longPressInterval = ConfigLimits::intervalOr(r, "longPressInterval", 0, ConfigLimits::maxIntervalTenths),
    });
}

} // namespace panel
