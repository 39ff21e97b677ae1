#pragma once

#include <functional>

namespace panel {

// Opens "Settings" (560 x 684) over the open configuration and returns at
// once. Save writes the settings into the configuration, hands it to the
// application state again, closes the dialog and then calls `onApplied`;
// Cancel and the close button call nothing. Without an open configuration
// it logs a warning and opens nothing.
void showSettingsDialog(std::function<void()> onApplied);

} // namespace panel
