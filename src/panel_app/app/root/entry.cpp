#include "panel_app/app/root/entry.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/app/app_shutdown.h"
#include "panel_app/app/root/guarded_application.h"
#include "panel_app/app/root/main_window.h"
#include "panel_app/app/root/startup.h"
#include "panel_app/app/root/toolkit_wiring.h"
#include "panel_app/modules/transmission/tcp_up_load_client.h"
#include "panel_app/platform/core/build_info.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/open_file_limit.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/simulated_panel_device.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/platform/ui/frameless_window.h"
#include "panel_app/plugin/native_plugin.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/utils/logger/print_sink.h"
#include "panel_app/views/components/dialog/ui_dialog.h"

#include <QCoroTask>

#if PANEL_TEST_CONTROL
#include "panel_app/app/root/test_control/test_control.h"
#endif

namespace panel {

int runProgram(GuardedApplication& application)
{
    application.setApplicationName(BuildInfo::appName());
    application.setApplicationVersion(BuildInfo::version());
    Platform::configure(application.arguments());
    // Before any link opens: the links of a configuration at its bounds
    // need more descriptors than the usual soft limit allows.
    OpenFileLimit::raiseToHard();
    ToolkitWiring::connect();
    PrintSink::install();
    installErrorGuard();
#if PANEL_TEST_CONTROL
    // Test builds only, and only when a test asks for it.
    const std::unique_ptr<TestControl> testControl = TestControl::startIfAsked(application.arguments());
#endif
    // This machine has no panel device of its own: the panel role talks to a simulated one.
    std::shared_ptr<SimulatedPanelDevice> panelDevice;
    if (Platform::isPanel()) {
        panelDevice = SimulatedPanelDevice::install();
        TcpUpLoadClient::getInstance().keepDescriptorsInReserve();
    }

    MainWindow main;
    StartupHooks hooks;
    hooks.runRootView = [&main] {
        Log::info(QStringLiteral("Starting `%1` in the %2 role.")
                      .arg(app().appInfo().appName, Platform::isPanel() ? QStringLiteral("panel") : QStringLiteral("designer")));
        app().setAlertPresenter([](const QString& text, QSize size) {
            UiDialog::alert(text, {.height = static_cast<double>(size.height()), .width = static_cast<double>(size.width())});
        });
        main = MainWindow::create();
        // The panel runs full-screen, its system bars hidden.
        if (Platform::isPanel())
            main.show(true);
    };
    hooks.requestAppLock = []() -> QCoro::Task<> {
        QCoro::Task<std::optional<QVariant>> locking = NativePlugin::apply(PluginMethod::changeLockStatus, true);
        co_await std::move(locking);
    };
    // The window exists once the root view runs: its set-up follows at once.
    hooks.whenWindowReady = [](std::function<void()> setUp) { setUp(); };
    hooks.setUpWindow = [&main] {
        if (main.window)
            main.show(true);
    };
    detach(runStartup(std::move(hooks)));

    const int code = application.exec();
    // Whatever ended the event loop, the application state ends once.
    main.window.reset();
    if (hasApp()) {
        AppShutdown::instance().begin(app());
        QCoro::waitFor(AppShutdown::instance().whenDone());
    } else {
        QCoro::waitFor(LogFactory::destroy());
    }
    // The controllers end here, while the application and every registry
    // they reach still live (device clients give back their ports).
    StateContainer::instance().reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PrintSink::uninstall();
    return code;
}

} // namespace panel
