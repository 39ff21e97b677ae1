#include "panel_app/app/root/guarded_application.h"

#include "panel_app/app/fatal_signal_guard.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/utils/logger/log_factory.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

namespace panel {

namespace {
[[noreturn]] void onTerminate()
{
    reportUncaughtError(describeException(std::current_exception()), currentStackTrace());
    // The report and every line queued before it must reach the console and
    // the log file before the process dies.
    LogFactory::flush();
    std::cout.flush();
    std::fflush(nullptr);
    std::abort();
}
} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    std::set_terminate(onTerminate);
    FatalSignalGuard::install();
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

} // namespace panel
