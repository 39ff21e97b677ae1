/*
 * Runs one session of the program from set-up to teardown. It configures the platform from the
 * arguments, installs log output and error handling, and hands startup a hook that builds the
 * window. Startup is a detached coroutine that goes on while exec runs the event loop. After the
 * loop, the state or the log is destroyed, then the window, then the print sink.
 */
#include "panel_app/app/entry.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/app/guarded_application.h"
#include "panel_app/app/startup.h"
#include "panel_app/platform/build_info.h"
#include "panel_app/platform/detach.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/simulated_panel_device.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/utils/logger/print_sink.h"

#include <QCoroTask>
#include <QWidget>

namespace panel {

int runProgram(GuardedApplication& application)
{
    application.setApplicationName(BuildInfo::appName());
    application.setApplicationVersion(BuildInfo::version());
    Platform::configure(application.arguments());
    PrintSink::install();
    installErrorGuard();
    // This machine has no panel device of its own: the panel role talks to a simulated one.
    std::shared_ptr<SimulatedPanelDevice> panelDevice;
    if (Platform::isPanel())
        panelDevice = SimulatedPanelDevice::install();

    // Declared outside the hook, which captures it by reference: the window has to outlive the
    // hook's call and last until the reset below.
    std::unique_ptr<QWidget> window;
    StartupHooks hooks;
    hooks.runRootView = [&window] {
        Log::info(QStringLiteral("Starting `%1` in the %2 role.")
                      .arg(app().appInfo().appName, Platform::isPanel() ? QStringLiteral("panel") : QStringLiteral("designer")));
        window = std::make_unique<QWidget>();
        window->setWindowTitle(app().appInfo().appName);
        window->resize(1370, 890);
        window->setMinimumSize(1370, 890);
        if (Platform::isPanel())
            window->showFullScreen();
        else
            window->show();
    };
    detach(runStartup(std::move(hooks)));

    const int code = application.exec();
    // With no state registered there is just the log to end. waitFor spins a local event loop
    // until the coroutine finishes, since exec has already returned.
    if (auto* state = StateContainer::instance().find<AppLogic>())
        QCoro::waitFor(state->destroy());
    else
        QCoro::waitFor(LogFactory::destroy());
    window.reset();
    PrintSink::uninstall();
    return code;
}

} // namespace panel
