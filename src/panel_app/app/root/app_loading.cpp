/*
 * Loads the application state, then starts the home controller on it, giving up quietly when
 * either is gone.
 */
#include "panel_app/app/root/app_loading.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/app/app_shutdown.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/views/home/home_logic.h"

#include <QPointer>

namespace panel {

namespace {

// hasEnded is false before any shutdown has begun, even with no state registered, so the missing
// state is tested separately.
bool ended()
{
    return AppShutdown::instance().hasEnded() || !hasApp();
}

} // namespace

QCoro::Task<> loadApplication(bool withAssets)
{
    QPointer<AppLogic> state = hasApp() ? &app() : nullptr;
    if (!state || ended())
        co_return;
    QCoro::Task<> loading = state->load(withAssets);
    co_await std::move(loading);
    if (!state || ended())
        co_return;
    // Looked up after the load, not before it.
    QPointer<HomeLogic> home = StateContainer::instance().find<HomeLogic>();
    if (!home || ended())
        co_return;
    QCoro::Task<> starting = home->onAppLoaded();
    co_await std::move(starting);
}

} // namespace panel
