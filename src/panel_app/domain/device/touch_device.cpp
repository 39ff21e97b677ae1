/*
 * Builds device records, converts them to and from JSON, copies them and compares them. The
 * constructor, toJson, fromJson and the comparison each name the fields by hand, so a new field
 * has to be added to all four. copy() runs through toJson and fromJson, so a field missing from
 * either would silently fall back to its default in the copy. Values left out of the JSON take the
 * defaults of Options, and the constructor then settles the port and the UUID.
 */
#include "panel_app/domain/device/touch_device.h"

#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/json/json_enum.h"
#include "panel_app/domain/link_address.h"
#include "panel_app/domain/time_based_uuid.h"

namespace panel {

// The port is worked out from options.protocol, not from the member: port is declared before
// protocol, so the member isn't initialised yet at that point. The default is applied only here; a
// protocol or port assigned later is kept as it is.
TouchDevice::TouchDevice(Options options)
    : name(std::move(options.name))
    , uuid(options.uuid ? std::move(*options.uuid) : newTimeBasedUuid())
    , category(options.category)
    , ip(std::move(options.ip))
    , port(defaultedPort(options.port, options.protocol))
    , protocol(options.protocol)
    , commandFormat(options.commandFormat)
    , presetCommands(std::move(options.presetCommands))
    , username(std::move(options.username))
    , password(std::move(options.password))
    , survivalInterval(options.survivalInterval)
    , activateCommands(std::move(options.activateCommands))
    , telnetMode(options.telnetMode)
    , telnetEchoMode(options.telnetEchoMode)
    , unSuccessfulEcho(std::move(options.unSuccessfulEcho))
    , successfulEcho(std::move(options.successfulEcho))
    , telnetUserNameMap(std::move(options.telnetUserNameMap))
    , telnetPasswordMap(std::move(options.telnetPasswordMap))
{
}

bool TouchDevice::isValidAddress() const
{
    return isValidLinkAddress(ip, port);
}

TouchDevice TouchDevice::copy() const
{
    Json json = toJson();
    // Replaced before the object is read back: the JSON holds the original's UUID, and fromJson
    // would keep it, leaving two devices with one identity.
    json["uuid"] = newTimeBasedUuid().toStdString();
    return fromJson(json);
}

Json TouchDevice::toJson() const
{
    // The port written is the one the constructor settled: a Telnet device made without a port
    // stores 23, not -1.
    return Json{
        {"name", panel::toJson(name)},
        {"uuid", panel::toJson(uuid)},
        {"category", panel::toJson(category)},
        {"ip", panel::toJson(ip)},
        {"port", port},
        {"protocol", panel::toJson(protocol)},
        {"telnetMode", panel::toJson(telnetMode)},
        {"telnetEchoMode", panel::toJson(telnetEchoMode)},
        {"unSuccessfulEcho", panel::toJson(unSuccessfulEcho)},
        {"successfulEcho", panel::toJson(successfulEcho)},
        {"telnetUserNameMap", panel::toJson(telnetUserNameMap)},
        {"telnetPasswordMap", panel::toJson(telnetPasswordMap)},
        {"commandFormat", panel::toJson(commandFormat)},
        {"presetCommands", panel::toJson(presetCommands)},
        {"username", panel::toJson(username)},
        {"password", panel::toJson(password)},
        {"survivalInterval", survivalInterval},
        {"activateCommands", panel::toJson(activateCommands)},
    };
}

TouchDevice TouchDevice::fromJson(const Json& json, const QString& context)
{
    const JsonObjectReader r(json, context);
    // Sizes come first, so the maps are measured before any of them is built.
    ConfigLimits::checkSizes(r, {"presetCommands", "telnetUserNameMap", "telnetPasswordMap"}, ConfigLimits::maxDeviceCommands);
    // These are the raw options rather than a default-built TouchDevice, whose port would already
    // be 23. A missing port therefore stays -1 until the constructor sees the protocol that was
    // read, and only Telnet turns it into 23.
    const Options defaults;
    return TouchDevice({
        .name = r.stringOr("name", defaults.name),
        .uuid = r.optionalString("uuid"),
        .category = readEnumOr(r, "category", defaults.category),
        .ip = r.stringOr("ip", defaults.ip),
        .port = static_cast<int>(r.intOr("port", defaults.port)),
        .protocol = readEnumOr(r, "protocol", defaults.protocol),
        .commandFormat = readEnumOr(r, "commandFormat", defaults.commandFormat),
        .presetCommands = r.optionalStringMap("presetCommands").value_or(OrderedMap<QString>()),
        .username = r.stringOr("username", defaults.username),
        .password = r.stringOr("password", defaults.password),
        .survivalInterval = ConfigLimits::intervalOr(r, "survivalInterval", defaults.survivalInterval),
        .activateCommands = r.stringOr("activateCommands", defaults.activateCommands),
        .telnetMode = readEnumOr(r, "telnetMode", defaults.telnetMode),
        .telnetEchoMode = readEnumOr(r, "telnetEchoMode", defaults.telnetEchoMode),
        .unSuccessfulEcho = r.stringOr("unSuccessfulEcho", defaults.unSuccessfulEcho),
        .successfulEcho = r.stringOr("successfulEcho", defaults.successfulEcho),
        .telnetUserNameMap = r.optionalStringMap("telnetUserNameMap").value_or(OrderedMap<QString>()),
        .telnetPasswordMap = r.optionalStringMap("telnetPasswordMap").value_or(OrderedMap<QString>()),
    });
}

// Because uuid takes part, a device made by copy() doesn't equal its source.
bool operator==(const TouchDevice& a, const TouchDevice& b)
{
    return a.name == b.name && a.uuid == b.uuid && a.category == b.category && a.ip == b.ip && a.port == b.port && a.protocol == b.protocol
        && a.commandFormat == b.commandFormat && a.presetCommands.equalsIgnoringOrder(b.presetCommands) && a.username == b.username
        && a.password == b.password && a.survivalInterval == b.survivalInterval && a.activateCommands == b.activateCommands
        && a.telnetMode == b.telnetMode && a.telnetEchoMode == b.telnetEchoMode && a.unSuccessfulEcho == b.unSuccessfulEcho
        && a.successfulEcho == b.successfulEcho && a.telnetUserNameMap.equalsIgnoringOrder(b.telnetUserNameMap)
        && a.telnetPasswordMap.equalsIgnoringOrder(b.telnetPasswordMap);
}

} // namespace panel
