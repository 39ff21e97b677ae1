#pragma once

#include "panel_app/platform/ui/overlay_handle.h"

namespace panel {

// Opens "Transfer Management" (1080 × 600) and returns at once; while it is
// open its controller is registered and the designer searches for panels.
// A second call while it is open shows nothing new and names the open one.
OverlayHandle showTransferDialog();

} // namespace panel
