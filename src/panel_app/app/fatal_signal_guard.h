#pragma once

namespace panel::FatalSignalGuard {

// A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL) is logged as an uncaught error
// with its stack; on these, on SIGABRT and on the signals that end the
// process (SIGTERM, SIGINT, SIGHUP) the log's queue is written out before
// the signal takes its former course. SIGPIPE is ignored: a write to a
// closed pipe or socket is an error of that write. Installed once per
// process.
void install();

} // namespace panel::FatalSignalGuard
