#pragma once

#include <QCoroTask>

namespace panel {

// The application state's load, then the home controller's start of the
// loaded configuration: what the home page awaits after its first frame,
// and the end of a reload (`withAssets` false: the program's assets are
// kept). Stops after any wait once the application has ended.
QCoro::Task<> loadApplication(bool withAssets = true);

} // namespace panel
