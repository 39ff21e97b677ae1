/*
 * Converts one step of a trigger to and from JSON. All four keys are written, and Trigger calls
 * both directions for each entry of its list.
 */
#include "panel_app/domain/trigger/trigger_device_command.h"

#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/json/json_object_reader.h"

namespace panel {

Json TriggerDeviceCommand::toJson() const
{
    return Json{
        {"device", panel::toJson(device)},
        {"command", panel::toJson(command)},
        {"desc", panel::toJson(desc)},
        {"delayTime", delayTime},
    };
}

TriggerDeviceCommand TriggerDeviceCommand::fromJson(const Json& json, const QString& context)
{
    const JsonObjectReader r(json, context);
    // No key is required: missing texts become empty and a missing delay becomes 0, so an empty
    // object gives a step with no device or command.
    return {
        .device = r.stringOr("device", QString()),
        .command = r.stringOr("command", QString()),
        .desc = r.stringOr("desc", QString()),
        .delayTime = ConfigLimits::intervalOr(r, "delayTime", 0),
    };
}

} // namespace panel
