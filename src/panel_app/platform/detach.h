#pragma once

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
