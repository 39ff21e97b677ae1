#pragma once

#include <QtGlobal>

#include <chrono>
#include <optional>

namespace panel::detail {

// What one device link may read in a second. A device answers a command
// with a line or a screen of text, a few hundred bytes, at most a few
// queries a second: 128 KiB a second is hundreds of times that. A device
// that sends more streams without end (a broken one, or a hostile host):
// past the budget the link drops what it reads and reads nothing more
// until the second is over, so the device's flow control or the system's
// buffer holds the rest, not the panel's CPU; a link over its budget three
// seconds running is closed (the next command connects it again). A read
// counts at least 64 bytes, as each one costs a wakeup whatever it
// carries: a device sending one byte at a time gets 2,048 reads a second.
// The TCP and UDP links count only what comes unasked: a reply that a send
// awaits has its own bound (maxReplySize), and the panel's sends bound how
// many there are, so a device answering queries as fast as they come is
// never held back.
class LinkReadBudget {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr qint64 bytesPerWindow = 128 * 1024;
    static constexpr qint64 leastChargePerRead = 64;
    static constexpr std::chrono::milliseconds window{1000};
    static constexpr int windowsOverBeforeClose = 3;

    // A read of `size` bytes at `now`: how many of its first bytes the link
    // takes; the others are dropped and counted. `wholeOnly` (a datagram):
    // all of them or none.
    qint64 take(qint64 size, bool wholeOnly = false, Clock::time_point now = Clock::now());
    // The link has read past this second's budget: it reads again at windowEnd().
    bool spent(Clock::time_point now = Clock::now()) const;
    Clock::time_point windowEnd() const { return m_start + window; }
    // Over the budget in windowsOverBeforeClose windows in a row: the link
    // is to be closed.
    bool exhausted() const { return m_streak >= windowsOverBeforeClose; }

    // The bytes dropped in the latest run of windows over the budget, once
    // that run has ended (a window within it followed, or `finish` was
    // called): for one log line per run. None otherwise; cleared when read.
    std::optional<qint64> takeEndedRun();
    // Ends the current run (the link closes): takeEndedRun reports it.
    void finish();
    // Bytes dropped so far in the current run.
    qint64 droppedInRun() const { return m_dropped; }

private:
    void startWindow(Clock::time_point now);

    bool m_started = false;
    Clock::time_point m_start;
    qint64 m_used = 0;
    bool m_over = false;
    int m_streak = 0;
    qint64 m_dropped = 0;
    std::optional<qint64> m_endedRun;
};

} // namespace panel::detail
