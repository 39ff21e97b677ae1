#pragma once

#include "panel_app/domain/device/touch_device.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace panel::detail {

class LabeledDropdown;

struct DeviceSelectorOptions {
    std::optional<qreal> boxWidth;       // the width of the caption row and the list; none: 360
    bool enableHex = true;               // false: a device of hex commands is refused
    bool formatIsDisplayedBelow = false; // the "HEX" tag under the list instead of beside it
    QString label = QStringLiteral("Device:");
};

// A caption (required) over the list of the open configuration's devices,
// sorted by name code unit by code unit, each shown as "<name> (<ip>)". The
// list is read afresh at every build. Its messages ("Required.", and the
// refusal of a hex device) are only shown: they do not enter an editor's
// validity map. The owner builds it again with the chosen device.
class DeviceSelector : public QWidget {
    Q_OBJECT
public:
    DeviceSelector(std::function<void(const TouchDevice&)> onChanged, std::optional<TouchDevice> device, DeviceSelectorOptions options = {},
        QWidget* parent = nullptr);

    void rebuild(std::optional<TouchDevice> device);

    LabeledDropdown* body() const { return m_body; }
    // The "HEX" tag, shown while the chosen device's commands are hex.
    QLabel* hexTag() const { return m_hexTag; }

private:
    std::function<void(const TouchDevice&)> m_onChanged;
    DeviceSelectorOptions m_options;
    LabeledDropdown* m_body = nullptr;
    QLabel* m_hexTag = nullptr;
};

} // namespace panel::detail
