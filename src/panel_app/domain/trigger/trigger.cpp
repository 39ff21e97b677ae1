/*
 * Builds triggers and converts them to and from JSON. Reading collects the values into Options and
 * goes through the constructor, so the rules for a missing UUID and for the port hold for triggers
 * from a file as for those made in code. The steps convert themselves, in list order.
 */
#include "panel_app/domain/trigger/trigger.h"

#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/json/json_enum.h"
#include "panel_app/domain/link_address.h"
#include "panel_app/domain/time_based_uuid.h"

namespace panel {

// Only an absent UUID is replaced by a new one; an empty text that is present is kept. The port
// rule needs the protocol too, so both are read from the options here.
Trigger::Trigger(Options options)
    : uuid(options.uuid ? std::move(*options.uuid) : newTimeBasedUuid())
    , name(std::move(options.name))
    , ip(std::move(options.ip))
    , port(defaultedPort(options.port, options.protocol))
    , command(std::move(options.command))
    , protocol(options.protocol)
    , username(std::move(options.username))
    , password(std::move(options.password))
    , deviceCommandList(std::move(options.deviceCommandList))
{
}

QString Trigger::address() const
{
    return linkAddress(ip, port);
}

bool Trigger::isValidAddress() const
{
    return isValidLinkAddress(ip, port);
}

Json Trigger::toJson() const
{
    Json steps = Json::array();
    for (const TriggerDeviceCommand& step : deviceCommandList)
        steps.push_back(step.toJson());
    return Json{
        {"uuid", panel::toJson(uuid)},
        {"name", panel::toJson(name)},
        {"ip", panel::toJson(ip)},
        {"port", port},
        {"command", panel::toJson(command)},
        {"protocol", panel::toJson(protocol)},
        {"username", panel::toJson(username)},
        {"password", panel::toJson(password)},
        {"deviceCommandList", std::move(steps)},
    };
}

Trigger Trigger::fromJson(const Json& json, const QString& context)
{
    const JsonObjectReader r(json, context);
    // Comes before the loop, so the list's size is checked before any step is built.
    ConfigLimits::checkSizes(r, {"deviceCommandList"}, ConfigLimits::maxCommandsPerButton);
    // The path of the list for error messages: a context of "a" gives "a.deviceCommandList", and
    // each step then adds its index.
    const QString stepContext = context.isEmpty() ? QStringLiteral("deviceCommandList") : context + QStringLiteral(".deviceCommandList");
    QList<TriggerDeviceCommand> steps;
    // A missing list gives a null pointer and leaves the steps empty.
    if (const Json* list = r.optionalArray("deviceCommandList")) {
        for (std::size_t i = 0; i < list->size(); ++i)
            steps << TriggerDeviceCommand::fromJson((*list)[i], JsonObjectReader::itemPath(stepContext, i));
    }
    // The fallbacks come from a default Options, so a default changed there holds here too. A JSON
    // object without "uuid" gets a different identity each time it is read.
    const Options defaults;
    return Trigger({
        .uuid = r.optionalString("uuid"),
        .name = r.stringOr("name", defaults.name),
        .ip = r.stringOr("ip", defaults.ip),
        .port = static_cast<int>(r.intOr("port", defaults.port)),
        .command = r.stringOr("command", defaults.command),
        .protocol = readEnumOr(r, "protocol", defaults.protocol),
        .username = r.stringOr("username", defaults.username),
        .password = r.stringOr("password", defaults.password),
        .deviceCommandList = std::move(steps),
    });
}

} // namespace panel
