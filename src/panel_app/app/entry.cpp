#include "panel_app/app/entry.h"

#include "panel_app/app/guarded_application.h"
#include "panel_app/platform/build_info.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/settings.h"
#include "panel_app/platform/simulated_panel_device.h"
#include "panel_app/utils/logger/log_factory.h"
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
    LogFactory::init(Settings::current().dataDir);
    // This machine has no panel device of its own: the panel role talks to a simulated one.
    std::shared_ptr<SimulatedPanelDevice> panelDevice;
    if (Platform::isPanel())
        panelDevice = SimulatedPanelDevice::install();
    Log::info(QStringLiteral("Starting `%1` in the %2 role.")
                  .arg(BuildInfo::appName(), Platform::isPanel() ? QStringLiteral("panel") : QStringLiteral("designer")));

    QWidget window;
    window.setWindowTitle(BuildInfo::appName());
    window.resize(1370, 890);
    window.setMinimumSize(1370, 890);
    if (Platform::isPanel())
        window.showFullScreen();
    else
        window.show();

    const int code = application.exec();
    QCoro::waitFor(LogFactory::destroy());
    PrintSink::uninstall();
    return code;
}

} // namespace panel
