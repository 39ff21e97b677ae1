#pragma once

namespace panel {

class GuardedApplication;

// The program's entry for both roles: sets up the platform layers and the
// log, shows the program's window and runs the event loop.
int runProgram(GuardedApplication& application);

} // namespace panel
