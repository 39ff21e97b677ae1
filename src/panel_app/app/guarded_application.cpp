#include "panel_app/app/guarded_application.h"

#include "panel_app/platform/error_sink.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

namespace panel {

namespace {
[[noreturn]] void onTerminate()
{
    reportUncaughtError(describeException(std::current_exception()), currentStackTrace());
    // The report must reach the console and the log file before the process dies.
    std::cout.flush();
    std::fflush(nullptr);
    std::abort();
}
} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    std::set_terminate(onTerminate);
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
