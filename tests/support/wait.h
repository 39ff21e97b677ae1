#pragma once

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace panel::test {

using namespace std::chrono_literals;

// On a loaded two-core machine a peer (busybox telnetd and its shell, a
// stand-in in this process or another) can be kept off the processor for
// seconds. A wait for something that will happen gives it this long: the
// wait ends as soon as it happens, so the margin costs nothing when it does.
inline constexpr std::chrono::milliseconds slowMachineLimit = 30s;

// Runs the event loop until `condition` holds or the deadline passes.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline = slowMachineLimit);

// Runs the event loop for `duration`, for checks that something did NOT happen.
void processEventsFor(std::chrono::milliseconds duration);

namespace detail {
template<typename T>
struct TaskOutcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool finished = false;
};

template<typename T>
QCoro::Task<> collect(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome)
{
    try {
        outcome->value = co_await std::move(task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->finished = true;
}

struct VoidOutcome {
    std::exception_ptr error;
    bool finished = false;
};
QCoro::Task<> collectVoid(QCoro::Task<> task, std::shared_ptr<VoidOutcome> outcome);
} // namespace detail

// Runs a task to its end on the event loop and returns its result, or none
// when it overran the deadline (it then goes on by itself). Its exception is
// rethrown here. The deadline leaves room for a task that itself waits a
// slow machine's limit.
template<typename T>
std::optional<T> runTask(QCoro::Task<T> task, std::chrono::milliseconds deadline = 2 * slowMachineLimit)
{
    auto outcome = std::make_shared<detail::TaskOutcome<T>>();
    detail::collect(std::move(task), outcome);
    waitUntil([&] { return outcome->finished; }, deadline);
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    return outcome->finished ? std::move(outcome->value) : std::nullopt;
}

// The same for tasks without a result: true when the task finished in time.
bool runTask(QCoro::Task<> task, std::chrono::milliseconds deadline = 2 * slowMachineLimit);

} // namespace panel::test
