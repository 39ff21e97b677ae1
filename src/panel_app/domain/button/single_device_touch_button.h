#pragma once

#include "panel_app/domain/button/i_touch_button.h"

#include <QString>

#include <optional>

namespace panel {

// The base of the two buttons bound to one device (get only, set & get).
class SingleDeviceTouchButton : public ITouchButton {
public:
    // The UUID of the one device (a key of the configuration's devices); none,
    // or a UUID that names no device, is reported when the button is used.
    std::optional<QString> device;
    QString name;

protected:
    SingleDeviceTouchButton(std::optional<QString> deviceUuid, QString buttonName)
        : device(std::move(deviceUuid))
        , name(std::move(buttonName))
    {
    }
};

} // namespace panel
