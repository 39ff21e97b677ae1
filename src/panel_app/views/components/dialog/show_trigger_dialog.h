#pragma once

#include <memory>

namespace panel {

class TouchConfig;

// Opens "Trigger Management" (1080 x 600) over the triggers of `config`, the
// open configuration, and returns at once. Without an open configuration
// there is nothing to manage: it logs a warning and opens nothing.
void showTriggerDialog(std::shared_ptr<TouchConfig> config);

} // namespace panel
