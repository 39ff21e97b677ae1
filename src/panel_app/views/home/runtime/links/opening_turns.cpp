/*
 * Spreads the opening of links over turns of the event loop. A coroutine that awaits a turn asks
 * hasTime() first and, if refused, leaves its handle with queue(), until a zero-interval timer
 * lets resumeWaiting() run it. Both ways in draw on one allowance of processor time, which
 * openTurn() starts and spent() measures.
 */
#include "panel_app/views/home/runtime/links/opening_turns.h"

#include "panel_app/platform/core/thread_seconds.h"
#include "panel_app/platform/core/timings.h"

namespace panel {

OpeningTurns& OpeningTurns::instance()
{
    static OpeningTurns turns;
    return turns;
}

OpeningTurns::OpeningTurns()
{
    m_nextTurn.setSingleShot(true);
    m_nextTurn.setInterval(0);
    connect(&m_nextTurn, &QTimer::timeout, this, &OpeningTurns::resumeWaiting);
    m_turnEnd.setSingleShot(true);
    m_turnEnd.setInterval(0);
    connect(&m_turnEnd, &QTimer::timeout, this, [this] { m_turnOpen = false; });
}

void OpeningTurns::openTurn()
{
    m_turnOpen = true;
    m_turnStart = threadSeconds();
    m_turnEnd.start();
}

bool OpeningTurns::spent() const
{
    return threadSeconds() - m_turnStart >= std::chrono::duration<double>(Timings::current().linkOpenTurn).count();
}

bool OpeningTurns::hasTime()
{
    // A newcomer may not overtake the handles already queued, even if the turn has time left.
    if (!m_waiting.empty())
        return false;
    if (!m_turnOpen)
        openTurn();
    return !spent();
}

void OpeningTurns::queue(std::coroutine_handle<> handle)
{
    m_waiting.push_back(handle);
    if (!m_nextTurn.isActive())
        m_nextTurn.start();
}

void OpeningTurns::resumeWaiting()
{
    if (m_waiting.empty())
        return;
    openTurn();
    // At least one a turn, however long it takes.
    do {
        const std::coroutine_handle<> handle = m_waiting.front();
        // Taken out before it is resumed: the coroutine may await another turn as it runs, which
        // appends to this queue.
        m_waiting.pop_front();
        handle.resume();
    } while (!m_waiting.empty() && !spent());
    if (!m_waiting.empty() && !m_nextTurn.isActive())
        m_nextTurn.start();
}

} // namespace panel
