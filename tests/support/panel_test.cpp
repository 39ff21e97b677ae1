/*
 * Puts a test into the panel role: the folders come first because the log is given their support
 * directory, then the platform flag and the simulated device. TearDown ends the log before the
 * storage object goes.
 */
#include "support/panel_test.h"

#include "panel_app/app/app_info.h"
#include "panel_app/platform/native_channel.h"
#include "panel_app/platform/permissions.h"
#include "panel_app/platform/platform.h"
#include "panel_app/utils/logger/log_factory.h"
#include "support/wait.h"

namespace panel::test {

void PanelTest::SetUp()
{
    AppTest::SetUp();
    storage = std::make_unique<PanelStorage>(tempPath(QStringLiteral("panel")), m_volumes);
    LogFactory::init(storage->dataDir());
    Platform::setPanel(true);
    device = SimulatedPanelDevice::install();
}

void useQuickPanelLoad(const PanelStorage& storage, Timings timings)
{
    using namespace std::chrono_literals;
    // These three replace the caller's values; the other timings pass through.
    timings.loadingEnd = 20ms;
    timings.configAlertDelay = 20ms;
    timings.themeNotifyDelay = 0ms;
    Timings::set(timings);
    AppInfo facts;
    facts.storagePath = storage.dataDir();
    // The facts are captured by copy, so the provider stays valid after this returns.
    AppInfo::setProvider([facts] { return facts; });
}

void PanelTest::TearDown()
{
    NativeChannels::clear();
    Permissions::reset();
    runTask(LogFactory::destroy());
    storage.reset();
    AppTest::TearDown();
}

} // namespace panel::test
