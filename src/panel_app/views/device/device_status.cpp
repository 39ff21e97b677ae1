/*
 * Maps a device's reachability state to the word and the colour that show it, with two switches
 * over the same enumeration and no state of their own.
 */
#include "panel_app/views/device/device_status.h"

namespace panel::detail {

QString deviceStatusText(DeviceStatus status)
{
    switch (status) {
    case DeviceStatus::ping:
        return QStringLiteral("Ping...");
    case DeviceStatus::online:
        return QStringLiteral("Online");
    case DeviceStatus::offline:
        return QStringLiteral("Offline");
    case DeviceStatus::invalid:
        // Leaves the switch, so this state and a value outside the enumeration both reach the
        // return after it.
        break;
    }
    return QStringLiteral("Invalid");
}

QColor deviceStatusColor(DeviceStatus status)
{
    switch (status) {
    case DeviceStatus::ping:
        return QColor::fromRgba(0xB3FFFFFF); // white at 70 %
    case DeviceStatus::online:
        return QColor::fromRgba(0xFF69F0AE); // green accent
    case DeviceStatus::offline:
        return QColor::fromRgba(0xFFFFFF00); // yellow accent
    case DeviceStatus::invalid:
        break;
    }
    return QColor::fromRgba(0xFFFF4081); // pink accent
}

} // namespace panel::detail
