/*
 * Goes through the buttons with forEachButton and, by the class of each, clears its references to
 * one device or rewrites the commands bound for that device. Both functions change the buttons in
 * place, without going through the editing functions of TouchConfig that notify listeners. A
 * button of a class that is not tested for stays as it is.
 */
#include "panel_app/domain/config/device_references.h"

#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/config/for_each_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/utils/helper/convert_command_format.h"

namespace panel::DeviceReferences {

namespace {

void convertAll(QStringList& commands, CommandFormat format)
{
    // The loop takes non-const references, so Qt detaches the list first: other buttons that share
    // it through shareEqualButtonValues keep their own text.
    for (QString& command : commands)
        command = convertCommandFormat(format, command);
}

} // namespace

void forget(TouchConfig& config, const QString& deviceUuid)
{
    forEachButton(config, [&deviceUuid](ITouchButton& button) {
        if (auto* setOnly = dynamic_cast<SetOnlyTouchButton*>(&button)) {
            for (std::optional<QString>& device : setOnly->devices) {
                // A row without a device never compares equal to a UUID. The entry is reset and
                // not removed, because devices and commands belong together by index and a removal
                // would shift the rows after it.
                if (device == deviceUuid)
                    device.reset();
            }
        } else if (auto* single = dynamic_cast<SingleDeviceTouchButton*>(&button)) {
            if (single->device == deviceUuid)
                single->device.reset();
        } else if (auto* sink = dynamic_cast<SinkTouchButton*>(&button)) {
            if (sink->device == deviceUuid)
                sink->device.reset();
        }
    });
}

void convertCommands(TouchConfig& config, const QString& deviceUuid, CommandFormat format)
{
    forEachButton(config, [&deviceUuid, format](ITouchButton& button) {
        if (auto* setOnly = dynamic_cast<SetOnlyTouchButton*>(&button)) {
            // A row is a device and a command at the same index, and the lists may differ in
            // length: with three devices and two commands, only rows 0 and 1 are looked at.
            for (qsizetype k = 0; k < setOnly->devices.size() && k < setOnly->commands.size(); ++k) {
                if (setOnly->devices[k] == deviceUuid)
                    setOnly->commands[k] = convertCommandFormat(format, setOnly->commands[k]);
            }
        } else if (auto* getOnly = dynamic_cast<GetOnlyTouchButton*>(&button)) {
            if (getOnly->device == deviceUuid)
                convertAll(getOnly->commands, format);
        } else if (auto* setAndGet = dynamic_cast<SetAndGetTouchButton*>(&button)) {
            if (setAndGet->device == deviceUuid) {
                setAndGet->getCommand = convertCommandFormat(format, setAndGet->getCommand);
                convertAll(setAndGet->setCommands, format);
                convertAll(setAndGet->expResponses, format);
            }
        }
    });
}

} // namespace panel::DeviceReferences
