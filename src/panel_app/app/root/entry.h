#pragma once

#include "panel_app/app/panel_app_export.h"

namespace panel {

class GuardedApplication;

// The program's entry for both roles: sets up the platform layers and the
// log, shows the program's window and runs the event loop.
PANEL_APP_EXPORT int runProgram(GuardedApplication& application);

} // namespace panel
