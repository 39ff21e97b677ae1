#pragma once

#include <QColor>
#include <QString>

namespace panel::detail {

// The reachability of one device (or trigger target) as a list shows it.
enum class DeviceStatus {
    ping,    // a check is under way
    online,  // the last check got at least one echo reply
    offline, // the last check got none
    invalid, // the address is not valid, or no check has run yet
};

QString deviceStatusText(DeviceStatus status);
QColor deviceStatusColor(DeviceStatus status);

} // namespace panel::detail
