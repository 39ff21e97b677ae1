#pragma once

namespace panel {

class TouchConfig;

// Makes the equal texts and lists of the configuration's buttons (a
// device's UUID, the same delays, a name on every page) share one copy
// through Qt's implicit sharing, instead of each button holding its own as
// read from a file. Nothing a button reads or writes changes: a change to a
// shared value copies it first.
void shareEqualButtonValues(const TouchConfig& config);

} // namespace panel
