#include "panel_app/modules/transmission/link_wakeup.h"

#include <algorithm>

namespace panel::detail {

LinkWakeup::Sleep::Sleep(LinkWakeup& owner, std::chrono::milliseconds step)
    : m_owner(&owner)
    , m_step(std::max(step, std::chrono::milliseconds(0)))
{
}

LinkWakeup::Sleep::Sleep(Sleep&& other) noexcept
    : m_owner(other.m_owner)
    , m_step(other.m_step)
{
    Q_ASSERT(!other.m_handle);
}

LinkWakeup::Sleep::~Sleep()
{
    if (m_owner)
        m_owner->forget(this);
}

void LinkWakeup::Sleep::await_suspend(std::coroutine_handle<> handle)
{
    m_handle = handle;
    if (m_owner)
        m_owner->m_sleepers.push_back(this);
    m_timer = std::make_unique<QTimer>();
    m_timer->setSingleShot(true);
    // Reply limits and quiet times are exact.
    m_timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { resume(); });
    m_timer->start(m_step);
}

void LinkWakeup::Sleep::resume()
{
    m_timer->stop();
    if (m_owner)
        m_owner->forget(this);
    // The frame that holds this object may end inside resume(): touch nothing after it.
    if (std::coroutine_handle<> handle = std::exchange(m_handle, {}))
        handle.resume();
}

void LinkWakeup::notify()
{
    if (m_posted || m_sleepers.empty())
        return;
    m_posted = true;
    QMetaObject::invokeMethod(this, &LinkWakeup::resumeAll, Qt::QueuedConnection);
}

void LinkWakeup::resumeAll()
{
    m_posted = false;
    std::vector<std::coroutine_handle<>> handles;
    for (Sleep* sleep : std::exchange(m_sleepers, {})) {
        sleep->m_timer->stop();
        handles.push_back(std::exchange(sleep->m_handle, {}));
    }
    for (std::coroutine_handle<> handle : handles) {
        if (handle)
            handle.resume();
    }
}

void LinkWakeup::forget(Sleep* sleep)
{
    m_sleepers.erase(std::remove(m_sleepers.begin(), m_sleepers.end(), sleep), m_sleepers.end());
}

} // namespace panel::detail
