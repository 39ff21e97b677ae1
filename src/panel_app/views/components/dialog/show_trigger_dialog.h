#pragma once

namespace panel {

// Opens "Trigger Management" (1080 x 600) over the open configuration's
// triggers and returns at once. Without an open configuration there is
// nothing to manage: it logs a warning and opens nothing.
void showTriggerDialog();

} // namespace panel
