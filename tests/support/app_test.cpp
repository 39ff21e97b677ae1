#include "support/app_test.h"

#include "panel_app/platform/platform.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/platform/timings.h"
#include "support/fake_pinger.h"

#include <QCoreApplication>

namespace panel::test {

void AppTest::SetUp()
{
    // Views that check reachability as they open must never ping for real.
    FakePinger::install();
    ASSERT_TRUE(m_tempDir.isValid());
}

void AppTest::TearDown()
{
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
