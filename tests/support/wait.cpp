/*
 * Drives the Qt event loop from a test until a condition holds or time runs out. A task is wrapped
 * in a coroutine that records its end or its exception in an outcome, which runTask polls through
 * waitUntil.
 */
#include "support/wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace panel::test {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    QDeadlineTimer timer(deadline);
    while (!condition()) {
        if (timer.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Objects given to deleteLater may otherwise outlive the wait: processEvents alone doesn't
        // deliver these events outside a running loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

void processEventsFor(std::chrono::milliseconds duration)
{
    QDeadlineTimer timer(duration);
    while (!timer.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

namespace detail {
QCoro::Task<> collectVoid(QCoro::Task<> task, std::shared_ptr<VoidOutcome> outcome)
{
    try {
        co_await std::move(task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->finished = true;
}
} // namespace detail

bool runTask(QCoro::Task<> task, std::chrono::milliseconds deadline)
{
    auto outcome = std::make_shared<detail::VoidOutcome>();
    // Both sides share the outcome, so a task that overruns the deadline can still write to it
    // after runTask has returned.
    detail::collectVoid(std::move(task), outcome);
    waitUntil([&] { return outcome->finished; }, deadline);
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    return outcome->finished;
}

} // namespace panel::test
