#pragma once

#include <QColor>
#include <QString>

namespace panel::detail {

// The reachability of a device's (or a trigger's) address as the management
// tables show it.
enum class DeviceStatus {
    ping,    // a check is under way
    online,  // the last check got at least one echo reply
    offline, // the last check ended without a reply
    invalid, // the address is not valid, or it was not checked yet
};

inline QString deviceStatusText(DeviceStatus status)
{
    switch (status) {
    case DeviceStatus::ping:
        return QStringLiteral("Ping...");
    case DeviceStatus::online:
        return QStringLiteral("Online");
    case DeviceStatus::offline:
        return QStringLiteral("Offline");
    case DeviceStatus::invalid:
        break;
    }
    return QStringLiteral("Invalid");
}

inline QColor deviceStatusColor(DeviceStatus status)
{
    switch (status) {
    case DeviceStatus::ping:
        return QColor(255, 255, 255, 179);
    case DeviceStatus::online:
        return QColor::fromRgba(0xFF69F0AE);
    case DeviceStatus::offline:
        return QColor::fromRgba(0xFFFFFF00);
    case DeviceStatus::invalid:
        break;
    }
    return QColor::fromRgba(0xFFFF4081);
}

} // namespace panel::detail
