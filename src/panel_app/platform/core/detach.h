#pragma once

// The coroutine rule of this code base (GCC 12; docs/developing.md;
// checked by the test coroutine_rule): `co_await f(x)` is fine, but a
// condition (if, while, do, for, switch) awaits only a task declared in the
// function, `if (!co_await std::move(task))`, or tests a kept result; a
// lambda with captures is never written inside a co_await expression; a
// lambda that is a coroutine captures nothing (the lambda may be gone while
// the coroutine is suspended): it takes what it needs as parameters.

#include "panel_app/platform/core/error_sink.h"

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
