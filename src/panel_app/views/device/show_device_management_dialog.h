#pragma once

#include <memory>

namespace panel {

class TouchConfig;

// Opens "Device Management" (840 × 600) over the window with the devices of
// `config`, the open configuration, and returns at once; the frame's close
// button closes it, and every change made in it stays in the configuration.
// Without an open configuration it logs and opens nothing.
void showDeviceManagementDialog(std::shared_ptr<TouchConfig> config);

} // namespace panel
