/*
 * Builds a button out of parallel lists in which one position describes one command, and turns it
 * into JSON and back. The constructor evens the lists out once; because they are public and can
 * change afterwards, rows and pressRows still look up the companion lists with a fallback instead
 * of relying on equal lengths. Reading goes through the same constructor, so a stored button with
 * lists of unequal length comes out padded too.
 */
#include "panel_app/domain/button/set_only_touch_button.h"

#include "panel_app/domain/button/button_json.h"
#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/json/json_enum.h"

#include <algorithm>

namespace panel {

SetOnlyTouchButton::SetOnlyTouchButton(Options options)
    : mode(options.mode)
    , pressCommands(std::move(options.pressCommands))
    , releaseCommands(std::move(options.releaseCommands))
    , pressDevices(std::move(options.pressDevices))
    , name(std::move(options.name))
    , surname(std::move(options.surname))
    , icon(std::move(options.icon))
    , devices(std::move(options.devices))
    , commands(std::move(options.commands))
    , delayTimes(std::move(options.delayTimes))
    , longPressInterval(options.longPressInterval)
{
    // The order matters: each step may lengthen a list the next one reads.
    detail::padTo(devices, commands.size(), std::optional<QString>());
    // The press group is evened out in both directions: with 2 press commands, 3 press devices and
    // 1 release command this step changes nothing, and the later ones bring both command lists to
    // 3.
    detail::padTo(pressDevices, pressCommands.size(), std::optional<QString>());
    detail::padTo(commands, devices.size(), QString());
    detail::padTo(pressCommands, pressDevices.size(), QString());
    detail::padTo(releaseCommands, pressDevices.size(), QString());
    // Comes last because commands may just have grown: 1 command, 3 devices and no delays give 3
    // commands first and then 3 delays of zero.
    detail::padTo(delayTimes, commands.size(), 0);
}

QList<SetOnlyTouchButton::Row> SetOnlyTouchButton::rows() const
{
    QList<Row> result;
    result.reserve(commands.size());
    // The commands alone set the number of rows, so a device or delay past the last command gives
    // none.
    for (qsizetype i = 0; i < commands.size(); ++i)
        result << Row{detail::itemAt(devices, i, std::optional<QString>()), commands[i], detail::itemAt(delayTimes, i, 0)};
    return result;
}

QList<SetOnlyTouchButton::PressRow> SetOnlyTouchButton::pressRows() const
{
    QList<PressRow> result;
    // Unlike in rows, a device without a command counts too: 1 press command and 2 devices give 2
    // rows, the second with an empty press command.
    const qsizetype count = std::max(pressCommands.size(), pressDevices.size());
    result.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        result << PressRow{detail::itemAt(pressDevices, i, std::optional<QString>()), detail::itemAt(pressCommands, i, QString()),
            detail::itemAt(releaseCommands, i, QString())};
    }
    return result;
}

Json SetOnlyTouchButton::toJson() const
{
    Json json = Json::object();
    // The namespace prefix is needed: inside this method a plain toJson finds the member, which
    // takes no argument and hides the free functions.
    json["type"] = panel::toJson(kind);
    json["name"] = panel::toJson(name);
    json["surname"] = panel::toJson(surname);
    json["icon"] = detail::iconToJson(icon);
    json["devices"] = detail::devicesToJson(devices);
    json["commands"] = detail::textsToJson(commands);
    json["mode"] = panel::toJson(mode);
    json["pressDevices"] = detail::devicesToJson(pressDevices);
    json["pressCommands"] = detail::textsToJson(pressCommands);
    json["releaseCommands"] = detail::textsToJson(releaseCommands);
    json["delayTimes"] = detail::intsToJson(delayTimes);
    json["longPressInterval"] = longPressInterval;
    return json;
}

std::shared_ptr<SetOnlyTouchButton> SetOnlyTouchButton::fromJson(const Json& json, const QString& context)
{
    const JsonObjectReader r(json, context);
    // Runs before the lists are read: 256 entries pass, 257 throw. A value that is neither a list
    // nor an object is passed over here and left to the typed reads below.
    ConfigLimits::checkSizes(r, {"devices", "commands", "delayTimes", "pressDevices", "pressCommands", "releaseCommands"},
        ConfigLimits::maxCommandsPerButton);
    return std::make_shared<SetOnlyTouchButton>(Options{
        .name = r.optionalString("name", ConfigLimits::maxNameLength).value_or(QString()),
        .surname = r.optionalString("surname", ConfigLimits::maxNameLength).value_or(QString()),
        .icon = detail::readIcon(r, "icon"),
        .mode = readSetOnlyTouchButtonMode(r),
        .devices = r.optionalNullableStringList("devices").value_or(QList<std::optional<QString>>()),
        .commands = r.optionalStringList("commands").value_or(QStringList()),
        .delayTimes = ConfigLimits::intervalList(r, "delayTimes"),
        .pressDevices = r.optionalNullableStringList("pressDevices").value_or(QList<std::optional<QString>>()),
        .pressCommands = r.optionalStringList("pressCommands").value_or(QStringList()),
        .releaseCommands = r.optionalStringList("releaseCommands").value_or(QStringList()),
        .longPressInterval = ConfigLimits::intervalOr(r, "longPressInterval", 0, ConfigLimits::maxIntervalTenths),
    });
}

} // namespace panel
