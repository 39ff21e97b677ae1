#pragma once

#include <functional>
#include <memory>

namespace panel {

class TouchConfig;

// Opens "Device Management" (840 × 600) over the window with the devices of
// `config`, the open configuration, and returns at once; the frame's close
// button closes it, and every change made in it stays in the configuration.
// Without an open configuration it logs and opens nothing. The template
// import hands the user's choice to `mergeTemplate`.
void showDeviceManagementDialog(std::shared_ptr<TouchConfig> config,
    std::function<void(const std::shared_ptr<TouchConfig>& templateConfig, bool devices, bool pages, bool settings)> mergeTemplate);

} // namespace panel
