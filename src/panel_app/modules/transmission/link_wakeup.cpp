#include "panel_app/modules/transmission/link_wakeup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>

#include <algorithm>

namespace panel::detail {

namespace {

QEvent::Type wakeEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace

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

bool LinkWakeup::Sleep::await_suspend(std::coroutine_handle<> handle)
{
    if (!m_owner)
        return false;
    m_handle = handle;
    m_owner->m_sleepers.push_back(this);
    // Reply limits and quiet times are exact.
    m_timerId = m_owner->startTimer(m_step, Qt::PreciseTimer);
    return true;
}

LinkWakeup::~LinkWakeup()
{
    for (Sleep* sleep : m_sleepers)
        sleep->m_owner = nullptr;
}

void LinkWakeup::notify()
{
    if (m_posted || m_sleepers.empty())
        return;
    m_posted = true;
    QCoreApplication::postEvent(this, new QEvent(wakeEventType()));
}

void LinkWakeup::customEvent(QEvent* event)
{
    if (event->type() == wakeEventType())
        resumeAll();
}

void LinkWakeup::timerEvent(QTimerEvent* event)
{
    const auto found = std::find_if(m_sleepers.begin(), m_sleepers.end(), [id = event->timerId()](const Sleep* sleep) { return sleep->m_timerId == id; });
    if (found == m_sleepers.end()) {
        killTimer(event->timerId());
        return;
    }
    wake(*found);
}

void LinkWakeup::resumeAll()
{
    m_posted = false;
    if (m_sleepers.size() == 1) {
        // The usual case, a send waiting for its reply: no list to build.
        wake(m_sleepers.front());
        return;
    }
    // A resumed coroutine may end the others' frames, or this object: the
    // handles are taken first.
    std::vector<std::coroutine_handle<>> handles;
    handles.reserve(m_sleepers.size());
    for (Sleep* sleep : std::exchange(m_sleepers, {})) {
        if (sleep->m_timerId != 0)
            killTimer(std::exchange(sleep->m_timerId, 0));
        // This object may be gone when the sleep's frame ends.
        sleep->m_owner = nullptr;
        handles.push_back(std::exchange(sleep->m_handle, {}));
    }
    for (std::coroutine_handle<> handle : handles) {
        if (handle)
            handle.resume();
    }
}

void LinkWakeup::wake(Sleep* sleep)
{
    forget(sleep);
    sleep->m_owner = nullptr;
    // The frame that holds the sleep may end inside resume(), and this
    // object with it: touch nothing after it.
    if (std::coroutine_handle<> handle = std::exchange(sleep->m_handle, {}))
        handle.resume();
}

void LinkWakeup::forget(Sleep* sleep)
{
    if (sleep->m_timerId != 0)
        killTimer(std::exchange(sleep->m_timerId, 0));
    m_sleepers.erase(std::remove(m_sleepers.begin(), m_sleepers.end(), sleep), m_sleepers.end());
}

} // namespace panel::detail
