#include "panel_app/app/root/startup.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/app/root/home_registration.h"
#include "panel_app/app/root/home_wiring.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/core/pool_threads.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/views/home/desktop_geometry.h"
#include "panel_app/views/home/first_page_warm_up.h"
#include "panel_app/views/home/home_logic.h"

namespace panel {

void installErrorGuard()
{
    setErrorHandler(&AppLogic::reportError);
}

QCoro::Task<> runStartup(StartupHooks hooks)
{
    AppLogic* state = nullptr;
    if (hooks.registerAppLogic) {
        state = &hooks.registerAppLogic();
    } else {
        state = &StateContainer::instance().put(std::make_unique<AppLogic>());
        state->setHomeRegistration([] { connectHome(registerHome()); });
        state->setWarmUp({
            .begin = [](const TouchConfig& config) { FirstPageWarmUp::run(config, DesktopGeometry::canvasSize); },
            .end = [](const TouchConfig& config) { FirstPageWarmUp::drawAgain(config, DesktopGeometry::canvasSize); },
        });
    }
    if (hooks.init)
        co_await hooks.init(*state);
    else
        co_await state->init();
    if (hooks.runRootView)
        hooks.runRootView();
    if (hooks.requestAppLock)
        detach(hooks.requestAppLock());
    if (Platform::isDesktop() && hooks.whenWindowReady && hooks.setUpWindow)
        hooks.whenWindowReady(hooks.setUpWindow);
    // The pool's threads, begun by the state's start, are there before the
    // window's first frame, which the event loop paints once the window is
    // shown: they start while the window is built and shown.
    PoolThreads::finish();
}

} // namespace panel
