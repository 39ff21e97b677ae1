/*
 * Meters reads in windows that open with the first read after the last one ran out. take() charges
 * each read and counts a window once when it goes over; finish() closes the run of such windows
 * and leaves its dropped total for takeEndedRun().
 */
#include "panel_app/modules/transmission/link_read_budget.h"

#include <algorithm>
#include <utility>

namespace panel::detail {

qint64 LinkReadBudget::take(qint64 size, bool wholeOnly, Clock::time_point now)
{
    if (!m_started || now - m_start >= window)
        startWindow(now);
    const qint64 room = std::max<qint64>(0, bytesPerWindow - m_used);
    const qint64 charge = std::max(size, leastChargePerRead);
    m_used += charge;
    // With 40 bytes of room, a 10-byte read is charged 64 and puts the window over, yet a stream
    // still gets all 10.
    if (charge <= room)
        return size;
    if (!m_over) {
        m_over = true;
        ++m_streak;
    }
    const qint64 taken = wholeOnly ? 0 : std::min(size, room);
    m_dropped += size - taken;
    return taken;
}

bool LinkReadBudget::spent(Clock::time_point now) const
{
    return m_started && now - m_start < window && m_over;
}

void LinkReadBudget::startWindow(Clock::time_point now)
{
    // Windows over the budget run on while each follows the last at once.
    const bool runGoesOn = m_started && m_over && now - m_start < 2 * window;
    // After an over-budget window opened at 0 s, a read at 1.9 s continues the run and one at 2 s
    // ends it.
    if (!runGoesOn && m_streak > 0)
        finish();
    m_started = true;
    m_start = now;
    m_used = 0;
    m_over = false;
}

void LinkReadBudget::finish()
{
    if (m_streak == 0)
        return;
    m_endedRun = m_dropped;
    m_streak = 0;
    m_dropped = 0;
}

std::optional<qint64> LinkReadBudget::takeEndedRun()
{
    return std::exchange(m_endedRun, std::nullopt);
}

} // namespace panel::detail
