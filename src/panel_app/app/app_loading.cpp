/*
 * Loads the assets, waits out the loading time, clears the loading state and hands over to the
 * home controller. The program may end during the wait, so each later step checks again first.
 */
#include "panel_app/app/app_loading.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/app/app_shutdown.h"
#include "panel_app/domain/preset_assets.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/platform/timings.h"
#include "panel_app/views/home/home_logic.h"

#include <QCoroTimer>
#include <QPointer>

namespace panel {

namespace {

bool ended()
{
    // An emptied container counts as ended, even if the controller object still exists.
    return AppShutdown::instance().hasEnded() || !StateContainer::instance().find<AppLogic>();
}

} // namespace

QCoro::Task<> loadApplication()
{
    // Becomes null if the controller is deleted while the coroutine is suspended.
    QPointer<AppLogic> state = StateContainer::instance().find<AppLogic>();
    if (!state || ended())
        co_return;
    // Until the application state loads by itself: the assets, then the end of loading.
    PresetAssets::load();
    co_await QCoro::sleepFor(Timings::current().loadingEnd);
    if (!state || ended())
        co_return;
    state->finishLoading();
    QPointer<HomeLogic> home = StateContainer::instance().find<HomeLogic>();
    if (!home || ended())
        co_return;
    QCoro::Task<> starting = home->onAppLoaded();
    co_await std::move(starting);
}

} // namespace panel
