#include "panel_app/modules/transmission/link_wakeup.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimerEvent>

#include <algorithm>
#include <utility>
#include <vector>

namespace panel::detail {

namespace {

QEvent::Type wakeEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace

// The wakeups notified in a thread, woken when its event loop next starts
// or ends a turn: the dispatcher says so at the start of every pass and
// after every wait, outside every handler. That is before the loop waits
// again, so a reply wakes its send in the pass that read it, with no pass,
// event or system call of its own.
//
// Listened to from the first notification for the dispatcher's life: a
// loop that no link uses pays nothing, and a turn with nothing to wake
// costs one look at an empty list. Listening only while links are busy
// cost more than the wakes it saved: at rest every exchange connected and
// later disconnected both signals, and looked at dozens of idle turns in
// between.
struct LinkWakeup::TurnWakeups {
    QPointer<QAbstractEventDispatcher> dispatcher;
    QMetaObject::Connection blocking;
    QMetaObject::Connection awake;
    std::vector<LinkWakeup*> pending;
    // The lists being woken now (turns nest when a resumed coroutine runs a
    // loop of its own): a wakeup that goes meanwhile is taken out of them.
    std::vector<std::vector<LinkWakeup*>*> waking;

    // False when the thread has no dispatcher yet.
    bool add(LinkWakeup* wakeup)
    {
        QAbstractEventDispatcher* current = QAbstractEventDispatcher::instance();
        if (!current)
            return false;
        if (dispatcher != current) {
            stopListening();
            dispatcher = current;
            blocking = QObject::connect(current, &QAbstractEventDispatcher::aboutToBlock, current, [] { turn(); });
            awake = QObject::connect(current, &QAbstractEventDispatcher::awake, current, [] { turn(); });
        }
        pending.push_back(wakeup);
        return true;
    }

    void stopListening()
    {
        QObject::disconnect(blocking);
        QObject::disconnect(awake);
        dispatcher = nullptr;
    }

    void forget(LinkWakeup* wakeup)
    {
        std::erase(pending, wakeup);
        for (std::vector<LinkWakeup*>* list : waking)
            std::replace(list->begin(), list->end(), wakeup, static_cast<LinkWakeup*>(nullptr));
    }

    static TurnWakeups& ofThisThread()
    {
        // Never destroyed: wakeups of objects that outlive the thread's
        // destructors (singletons) still find it.
        thread_local TurnWakeups* wakeups = new TurnWakeups;
        return *wakeups;
    }

    static void turn();
};

void LinkWakeup::TurnWakeups::turn()
{
    TurnWakeups& self = ofThisThread();
    if (self.pending.empty())
        return;
    // Those notified while these wake wait for the next turn.
    std::vector<LinkWakeup*> due;
    due.swap(self.pending);
    struct Waking {
        TurnWakeups& wakeups;
        std::vector<LinkWakeup*>& due;
        ~Waking()
        {
            wakeups.waking.pop_back();
            // The list's room serves the next turns.
            if (wakeups.pending.empty()) {
                due.clear();
                wakeups.pending.swap(due);
            }
        }
    } waking{self, due};
    self.waking.push_back(&due);
    for (LinkWakeup*& wakeup : due) {
        if (LinkWakeup* woken = std::exchange(wakeup, nullptr))
            woken->resumeAll();
    }
}

LinkWakeup::Sleep::Sleep(LinkWakeup& owner, std::optional<std::chrono::milliseconds> step)
    : m_owner(&owner)
{
    if (step)
        m_step = std::max(*step, std::chrono::milliseconds(0));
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
    if (m_step)
        m_timerId = m_owner->startTimer(*m_step, Qt::PreciseTimer);
    return true;
}

LinkWakeup::~LinkWakeup()
{
    for (Sleep* sleep : m_sleepers)
        sleep->m_owner = nullptr;
    if (m_posted)
        TurnWakeups::ofThisThread().forget(this);
}

void LinkWakeup::notify()
{
    if (m_posted || m_sleepers.empty())
        return;
    m_posted = true;
    // Before the thread's first event loop, the wake waits for it as an event.
    if (!TurnWakeups::ofThisThread().add(this))
        QCoreApplication::postEvent(this, new QEvent(wakeEventType()));
}

void LinkWakeup::customEvent(QEvent* event)
{
    if (event->type() == wakeEventType() && m_posted)
        resumeAll();
}

void LinkWakeup::timerEvent(QTimerEvent* event)
{
    const auto found
        = std::find_if(m_sleepers.begin(), m_sleepers.end(), [id = event->timerId()](const Sleep* sleep) { return sleep->m_timerId == id; });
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
