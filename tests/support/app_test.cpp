#include "support/app_test.h"

#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/state_container.h"
#include "support/fake_pinger.h"

#include <QCoreApplication>
#include <QDir>

namespace panel::test {

namespace {

// The folder of the test running in this process, for the processes that
// its death tests start.
constexpr char runningTestFolder[] = "PANEL_TEST_RUNNING_TEST_FOLDER";

bool isDeathTestProcess()
{
    return !GTEST_FLAG_GET(internal_run_death_test).empty();
}

} // namespace

QString AppTest::folderTemplate()
{
    const QString parent = qEnvironmentVariable(runningTestFolder);
    if (isDeathTestProcess() && !parent.isEmpty())
        return parent + QStringLiteral("/death-test-XXXXXX");
    return QDir::tempPath() + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral("-XXXXXX");
}

void AppTest::SetUp()
{
    // Views that check reachability as they open must never ping for real.
    FakePinger::install();
    ASSERT_TRUE(m_tempDir.isValid());
    if (!isDeathTestProcess())
        qputenv(runningTestFolder, m_tempDir.path().toUtf8());
}

void AppTest::TearDown()
{
    if (!isDeathTestProcess())
        qunsetenv(runningTestFolder);
    StateContainer::instance().reset();
    Timings::set(Timings{});
    Platform::resetForTesting();
    FakePinger::install();
    // Let deferred deletions of this test run before the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString AppTest::tempPath(const QString& name) const
{
    return name.isEmpty() ? m_tempDir.path() : m_tempDir.filePath(name);
}

} // namespace panel::test
