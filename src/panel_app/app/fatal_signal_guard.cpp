#include "panel_app/app/fatal_signal_guard.h"

#include "panel_app/platform/core/error_sink.h"
#include "panel_app/utils/logger/log_factory.h"

#include <QString>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace panel::FatalSignalGuard {

namespace {

struct Guarded {
    int signal;
    bool crash; // reported as an uncaught error; the others only write the log out
};

constexpr std::array<Guarded, 8> guarded{{
    {SIGSEGV, true},
    {SIGBUS, true},
    {SIGFPE, true},
    {SIGILL, true},
    {SIGABRT, false}, // std::terminate and qFatal have reported already
    {SIGTERM, false},
    {SIGINT, false},
    {SIGHUP, false},
}};

std::array<struct sigaction, guarded.size()> previous{};
std::atomic<bool> handling = false;

// A stack of its own, so that a stack overflow can still be reported.
constexpr std::size_t alternateStackSize = 256 * 1024;
alignas(16) char alternateStack[alternateStackSize];

// The two threads of the program are the UI and the log writer: a crash of
// either one is rare and final, so the handler does more than a signal
// handler may in theory (allocates, takes locks). The alarm ends a handler
// that hangs on a lock the crash left held.
constexpr unsigned handlerLimitSeconds = 5;

void onSignal(int signal)
{
    std::size_t index = 0;
    while (index < guarded.size() && guarded[index].signal != signal)
        ++index;
    if (!handling.exchange(true)) {
        ::alarm(handlerLimitSeconds);
        if (index < guarded.size() && guarded[index].crash)
            reportUncaughtError(QStringLiteral("Fatal signal %1 (%2)").arg(signal).arg(QString::fromLocal8Bit(::strsignal(signal))),
                currentStackTrace());
        LogFactory::flushOnCrash();
    }
    // The signal's former course: the previous handler (a sanitizer's) or the default.
    if (index < guarded.size())
        ::sigaction(signal, &previous[index], nullptr);
    else
        std::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

void install()
{
    static std::atomic<bool> installed = false;
    if (installed.exchange(true))
        return;
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = alternateStackSize;
    ::sigaltstack(&stack, nullptr);
    for (std::size_t i = 0; i < guarded.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_ONSTACK;
        ::sigaction(guarded[i].signal, &action, &previous[i]);
        // A signal the process was started to ignore stays ignored.
        if (previous[i].sa_handler == SIG_IGN)
            ::sigaction(guarded[i].signal, &previous[i], nullptr);
    }
    // A write to a pipe or a socket whose reader is gone (a console piped
    // into a program that has ended, a peer that closed) fails with EPIPE
    // instead of ending the process: each writer hears its failure and goes
    // on without that output.
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace panel::FatalSignalGuard
