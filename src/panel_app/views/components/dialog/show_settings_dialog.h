#pragma once

#include <functional>
#include <memory>

namespace panel {

class TouchConfig;

// Opens "Settings" (560 x 684) over `config`, the open configuration, and
// returns at once. Save writes the settings into the configuration, hands it
// to `commit` (for the application state to take it again), closes the
// dialog and then calls `onApplied`; Cancel and the close button call
// nothing. Without an open configuration it logs a warning and opens nothing.
void showSettingsDialog(std::shared_ptr<TouchConfig> config, std::function<void(std::shared_ptr<TouchConfig>)> commit,
    std::function<void()> onApplied);

} // namespace panel
