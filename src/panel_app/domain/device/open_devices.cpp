/*
 * Holds one replaceable callback and runs it on every query, so the device list is never cached
 * here.
 */
#include "panel_app/domain/device/open_devices.h"

namespace panel::OpenDevices {

namespace {

Source& source()
{
    static Source installed;
    return installed;
}

} // namespace

void setSource(Source value)
{
    source() = std::move(value);
}

QList<TouchDevice> current()
{
    return source() ? source()() : QList<TouchDevice>();
}

} // namespace panel::OpenDevices
