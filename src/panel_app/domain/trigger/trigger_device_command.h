#pragma once

#include "panel_app/domain/json/json_fwd.h"

#include <QString>

namespace panel {

// One step of a trigger: after `delayTime` seconds, send `command` to the
// device of UUID `device` (empty when the step has no device). Steps are
// compared by identity, not by value.
struct TriggerDeviceCommand {
    QString device;
    QString command;
    QString desc;
    int delayTime = 0; // whole seconds

    Json toJson() const;
    // Missing or null keys give the empty text and 0; a wrong type throws JsonReadError.
    static TriggerDeviceCommand fromJson(const Json& json, const QString& context = {});
};

} // namespace panel
