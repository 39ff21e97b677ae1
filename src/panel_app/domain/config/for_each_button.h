#pragma once

#include <functional>

namespace panel {

class ITouchButton;
class TouchConfig;

// Calls `visit` once for every button of the configuration's pages: the
// buttons of each page's cells in page order, and the members of all-in-one
// buttons (a member read from a file is a record of its own). A button held
// in several places is visited once.
void forEachButton(const TouchConfig& config, const std::function<void(ITouchButton&)>& visit);

} // namespace panel
