/*
 * Spreads icon rendering over turns of the event loop so that one turn spends a bounded time on
 * it. Work is rendered at once while the turn's budget lasts; what is refused can be queued, and a
 * zero-interval timer drains the queue from the front. Both paths add to the same spent time.
 */
#include "panel_app/platform/ui/icon_turns.h"

#include "panel_app/platform/core/thread_seconds.h"
#include "panel_app/platform/core/timings.h"

#include <QWidget>

namespace panel {

namespace {

double turnSeconds()
{
    return std::chrono::duration<double>(Timings::current().iconRenderTurn).count();
}

} // namespace

IconTurns& IconTurns::instance()
{
    static IconTurns turns;
    return turns;
}

IconTurns::IconTurns()
{
    m_nextTurn.setSingleShot(true);
    m_nextTurn.setInterval(0);
    connect(&m_nextTurn, &QTimer::timeout, this, &IconTurns::renderWaiting);
}

void IconTurns::openTurn()
{
    m_turnOpen = true;
    m_spent = 0;
    // The turn ends when the loop comes back.
    QTimer::singleShot(0, this, [this] { m_turnOpen = false; });
}

void IconTurns::timed(const std::function<void()>& render)
{
    const double start = threadSeconds();
    render();
    m_spent += threadSeconds() - start;
}

bool IconTurns::renderNow(const std::function<void()>& render)
{
    if (!m_turnOpen)
        openTurn();
    // Checked before rendering, so one render may overrun: with 3 of 4 ms spent, a 10 ms render
    // still runs and the next is refused.
    if (m_spent >= turnSeconds())
        return false;
    timed(render);
    return true;
}

void IconTurns::wait(const QString& key, std::function<void()> render)
{
    ++m_missed;
    if (m_waitingKeys.contains(key))
        return;
    // The oldest entry makes room, and its key goes too, or that icon could not be queued again.
    if (static_cast<int>(m_waiting.size()) >= maxWaiting) {
        m_waitingKeys.remove(m_waiting.front().first);
        m_waiting.pop_front();
    }
    m_waitingKeys.insert(key);
    m_waiting.emplace_back(key, std::move(render));
    m_nextTurn.start();
}

void IconTurns::renderWaiting()
{
    if (m_waiting.empty())
        return;
    if (!m_turnOpen)
        openTurn();
    // At least one a turn, however long it takes.
    do {
        // Taken out of the queue before it runs, so the render itself may queue or clear entries.
        auto [key, render] = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_waitingKeys.remove(key);
        timed(render);
    } while (!m_waiting.empty() && m_spent < turnSeconds());
    if (!m_waiting.empty())
        m_nextTurn.start();
    emit rendered();
}

void IconTurns::repaintWhenRendered(QWidget* widget)
{
    connect(this, &IconTurns::rendered, widget, qOverload<>(&QWidget::update), Qt::SingleShotConnection);
}

void IconTurns::clear()
{
    m_waiting.clear();
    m_waitingKeys.clear();
    m_nextTurn.stop();
    m_turnOpen = false;
}

} // namespace panel
