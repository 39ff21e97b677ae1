#pragma once

#include <memory>

namespace panel {

class TouchConfig;
class TouchPage;

// What the running panel reads of the program's state: written by its owner
// (PanelRuntime) as the state changes, read by its parts at each use, so
// none of them asks the screens or the application's state.
struct RuntimeState {
    // The configuration open now; none: nothing runs.
    std::shared_ptr<TouchConfig> openConfig;
    // Edit mode sends nothing to the devices.
    bool editable = false;
    // The page shown now, whose buttons the refresh queries.
    std::shared_ptr<TouchPage> shownPage;
};

} // namespace panel
