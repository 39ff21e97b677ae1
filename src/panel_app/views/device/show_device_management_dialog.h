#pragma once

namespace panel {

// Opens "Device Management" (840 × 600) over the window with the devices of
// the open configuration and returns at once; the frame's close button
// closes it, and every change made in it stays in the configuration.
// Without an open configuration it logs and opens nothing.
void showDeviceManagementDialog();

} // namespace panel
