#pragma once

#include <QObject>

#include <chrono>
#include <coroutine>
#include <optional>
#include <vector>

namespace panel::detail {

// The polling steps of a link's coroutines: each step sleeps for its time,
// or less when something it waits for happens meanwhile (a chunk arrived,
// the link ended, the client was closed). Waking early only saves time: the
// sleepers test their condition again either way. A sleeper's time is a
// timer of the wakeup itself, not an object of its own: a send sleeps at
// least once per reply. The coroutines that sleep here own their wakeup
// (through their link); a sleeper whose wakeup is gone is never resumed.
class LinkWakeup : public QObject {
public:
    // Tells the sleepers still waiting that it is gone.
    ~LinkWakeup() override;

    class Sleep {
    public:
        // No step: until the owner is notified (or gone).
        Sleep(LinkWakeup& owner, std::optional<std::chrono::milliseconds> step);
        // Movable until it is awaited (the timer starts at suspension).
        Sleep(Sleep&& other) noexcept;
        Sleep(const Sleep&) = delete;
        Sleep& operator=(const Sleep&) = delete;
        Sleep& operator=(Sleep&&) = delete;
        ~Sleep();

        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<> handle);
        void await_resume() const noexcept {}

    private:
        friend class LinkWakeup;

        // Set while the sleep is the owner's to forget: cleared when it is
        // woken and by the owner's destructor. A plain pointer, as a guarded
        // one would cost a reference count per sleep.
        LinkWakeup* m_owner;
        std::optional<std::chrono::milliseconds> m_step;
        int m_timerId = 0;
        std::coroutine_handle<> m_handle;
    };

    // co_await wakeup.sleep(step)
    Sleep sleep(std::chrono::milliseconds step) { return Sleep(*this, step); }
    // co_await wakeup.untilNotified(): a sleeper that costs nothing until
    // its owner is notified, not even a timer.
    Sleep untilNotified() { return Sleep(*this, std::nullopt); }

    // Wakes every current sleeper when the event loop's current turn ends
    // (or the next one starts), never from inside the caller (a socket's
    // handler, a destructor).
    void notify();

protected:
    void timerEvent(QTimerEvent* event) override;
    // The wake-up of a thread without an event loop yet: a posted event.
    void customEvent(QEvent* event) override;

private:
    // The notified wakeups of a thread, woken as its event loop turns.
    struct TurnWakeups;

    void resumeAll();
    // Takes the sleeper out of the list and stops its timer.
    void forget(Sleep* sleep);
    // Forgets the sleeper for good and resumes it.
    void wake(Sleep* sleep);

    std::vector<Sleep*> m_sleepers;
    // Notified, not woken yet.
    bool m_posted = false;
};

} // namespace panel::detail
