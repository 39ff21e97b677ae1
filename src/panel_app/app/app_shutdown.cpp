/*
 * Runs AppLogic::destroy in a detached coroutine that others can await. begin clears m_done before
 * run starts, and run sets m_done before it emits done, so whenDone either returns at once or
 * waits for a signal still to come.
 */
#include "panel_app/app/app_shutdown.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/platform/core/detach.h"

#include <QCoroSignal>

namespace panel {

AppShutdown& AppShutdown::instance()
{
    static AppShutdown shutdown;
    return shutdown;
}

void AppShutdown::begin(AppLogic& state)
{
    if (m_begun && m_ended == &state)
        return;
    m_ended = &state;
    m_begun = true;
    m_done = false;
    detach(run(&state));
}

QCoro::Task<> AppShutdown::run(QPointer<AppLogic> state)
{
    if (state) {
        QCoro::Task<> destroying = state->destroy();
        co_await std::move(destroying);
    }
    AppShutdown& self = instance();
    self.m_done = true;
    Q_EMIT self.done();
}

bool AppShutdown::hasEnded() const
{
    if (!m_begun)
        return false;
    const AppLogic* current = hasApp() ? &app() : nullptr;
    // A state registered after the ended one differs from m_ended, so it counts as still running.
    return !current || current == m_ended;
}

QCoro::Task<> AppShutdown::whenDone()
{
    if (!m_begun || m_done)
        co_return;
    co_await qCoro(this, &AppShutdown::done);
}

void AppShutdown::reset()
{
    m_ended.clear();
    m_begun = false;
    m_done = false;
}

} // namespace panel
