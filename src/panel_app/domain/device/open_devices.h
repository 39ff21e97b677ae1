#pragma once

#include "panel_app/domain/device/touch_device.h"

#include <QList>

#include <functional>

// The devices of the open configuration, as the device selectors list them.
// The application state installs the source when it starts; without one (or
// while no configuration is open) the list is empty.
namespace panel::OpenDevices {

using Source = std::function<QList<TouchDevice>()>;

void setSource(Source source);
QList<TouchDevice> current();

} // namespace panel::OpenDevices
