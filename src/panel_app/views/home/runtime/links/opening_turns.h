#pragma once

#include <QObject>
#include <QTimer>

#include <coroutine>
#include <deque>

namespace panel {

// The turns of the event loop in which the program's own work (the
// keep-alive, the refresh, trigger steps) opens the links of devices. Each
// opening costs a socket, its handlers and a few log lines, a fraction of a
// millisecond; but the first keep-alive of a site of hundreds of devices
// comes for all of them in one turn, and the window would not answer until
// every link was opened. A turn opens links for `Timings::linkOpenTurn` of
// the window thread's processor time; the openings past it wait for the
// next turns, in the order they came, at least one a turn. The connections
// opened in a turn end in a later one at about the same cost, outside this
// count: the openings take half of the 20 ms a turn may spend on links.
// What a person presses never waits here.
class OpeningTurns : public QObject {
public:
    static OpeningTurns& instance();

    // co_await OpeningTurns::instance().turn(): at once while this turn has
    // time left and nothing waits before, else in a later turn.
    class Turn {
    public:
        explicit Turn(OpeningTurns& owner)
            : m_owner(owner)
        {
        }
        bool await_ready() const { return m_owner.hasTime(); }
        void await_suspend(std::coroutine_handle<> handle) { m_owner.queue(handle); }
        void await_resume() const noexcept {}

    private:
        OpeningTurns& m_owner;
    };
    Turn turn() { return Turn(*this); }

    int waitingCount() const { return static_cast<int>(m_waiting.size()); }

private:
    OpeningTurns();
    bool hasTime();
    void queue(std::coroutine_handle<> handle);
    void openTurn();
    bool spent() const;
    void resumeWaiting();

    std::deque<std::coroutine_handle<>> m_waiting;
    QTimer m_nextTurn;
    // Closes the turn when the loop comes back.
    QTimer m_turnEnd;
    bool m_turnOpen = false;
    // The window thread's processor time when the turn opened, in seconds.
    double m_turnStart = 0;
};

} // namespace panel
