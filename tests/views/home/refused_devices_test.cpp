#include "panel_app/platform/ui/overlay_host.h"
#include "panel_app/platform/ui/toasts.h"
#include "panel_app/views/home/runtime/running_configuration.h"

#include "panel_app/utils/logger/notifiable_memory_output.h"

#include "modules/transmission/link_test_support.h"
#include "views/home/home_test.h"

namespace panel {
namespace {

using test::waitUntil;
using namespace std::chrono_literals;

// Devices whose address refuses every connection, asked again and again by
// the keep-alive: the panel's toasts and log stay bounded.
class RefusedDevicesTest : public test::HomeTest {
protected:
    QList<TouchDevice> refusedDevices(int count) const
    {
        QList<TouchDevice> devices;
        for (int i = 0; i < count; ++i) {
            TouchDevice refused = device(QStringLiteral("d%1").arg(i), Protocol::tcp, test::closedTcpPort());
            refused.activateCommands = QStringLiteral("PING");
            refused.survivalInterval = 1;
            devices << refused;
        }
        return devices;
    }
    void SetUp() override
    {
        HomeTest::SetUp();
        // Counted as they come: the memory log keeps only the latest events.
        m_counting = NotifiableMemoryOutput::subscriber([this](const OutputEvent& event) {
            const QString text = event.lines.join(QLatin1Char('\n'));
            connects += text.contains(QLatin1StringView("Connecting to")) ? 1 : 0;
            // The line, its reason, then the stack.
            fullFailures += text.contains(QLatin1StringView("Failed to connect to")) && text.contains(QLatin1StringView("\n#0 ")) ? 1 : 0;
        });
        LogFactory::memoryOutput()->addSubscriber(m_counting);
    }
    void TearDown() override
    {
        LogFactory::memoryOutput()->removeSubscriber(m_counting);
        HomeTest::TearDown();
    }

    int connects = 0;
    int fullFailures = 0;
    Toasts* toasts() const { return Toasts::of(OverlayHost::main()); }

private:
    NotifiableMemoryOutput::Subscriber m_counting;
};

TEST_F(RefusedDevicesTest, ADeviceThatFailsAgainAndAgainQueuesItsToastOnceAndLogsItsStackOnce)
{
    constexpr int devices = 12;
    open(refusedDevices(devices));
    home->running().startKeepAlive();
    // Each device refused five times or more.
    ASSERT_TRUE(waitUntil([&] { return connects >= devices * 5; }));

    // One toast a device waits, whatever the number of failures.
    EXPECT_LE(toasts()->waitingCount(ToastPlace::bottomRight), devices);
    EXPECT_LE(toasts()->waitingCount(ToastPlace::bottomRight), Toasts::maxWaiting);
    // The failure is logged in full (with its stack) once a device; the
    // repeats are counted.
    EXPECT_EQ(fullFailures, devices);

    // A new configuration: the toasts of the devices it replaced no longer wait.
    open({});
    EXPECT_TRUE(waitUntil([&] { return toasts()->waitingCount(ToastPlace::bottomRight) == 0; }, 2s));
}

} // namespace
} // namespace panel
