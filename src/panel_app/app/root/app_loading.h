#pragma once

#include <QCoroTask>

namespace panel {

// What the home page awaits after its first frame: the application state's
// load, then the home controller's start of the loaded configuration. Stops
// after any wait once the application has ended.
QCoro::Task<> loadApplication();

} // namespace panel
