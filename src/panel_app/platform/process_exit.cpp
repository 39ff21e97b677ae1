/*
 * Ends the program through a replaceable handler or, with none set, through
 * QCoreApplication::exit(), which tells the event loop to stop and then returns to the caller.
 */
#include "panel_app/platform/process_exit.h"

#include <QCoreApplication>

namespace panel::ProcessExit {

namespace {
Handler& handler()
{
    static Handler current;
    return current;
}
} // namespace

void exit(int code)
{
    if (handler())
        handler()(code);
    else
        QCoreApplication::exit(code);
}

void setHandler(Handler newHandler)
{
    handler() = std::move(newHandler);
}

} // namespace panel::ProcessExit
