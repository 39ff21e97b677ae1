#pragma once

// The coroutine rule of this code base (GCC 12): build the task, then await
// it moved, `auto task = f(x); co_await std::move(task);`, never
// `co_await f(x)`, whose temporaries GCC 12 may destroy twice or too early.
// Lambdas that are coroutines capture nothing (the lambda may be gone while
// the coroutine is suspended): they take what they need as parameters.

#include "panel_app/platform/error_sink.h"

#include <QCoroTask>

namespace panel {

namespace detail {
template<typename T>
QCoro::Task<> awaitDetached(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportCurrentException();
    }
}
} // namespace detail

// Starts-and-forgets a task. The task runs to its end even though nobody
// awaits it; an exception it throws goes to the error handler instead of
// vanishing (an un-awaited QCoro task swallows its exception otherwise).
template<typename T>
void detach(QCoro::Task<T>&& task)
{
    detail::awaitDetached(std::move(task));
}

} // namespace panel
