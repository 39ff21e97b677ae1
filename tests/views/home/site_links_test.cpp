#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/views/home/runtime/button_log_text.h"
#include "panel_app/views/home/runtime/links/device_links.h"
#include "panel_app/views/home/runtime/running_configuration.h"

#include "support/local_peers.h"
#include "views/home/home_test.h"

#include <QDir>
#include <QFontDatabase>
#include <QTimer>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace panel {
namespace {

using test::LocalTcpPeer;
using test::runTask;
using test::waitUntil;
using namespace std::chrono_literals;

// Takes every descriptor the process may still open, under a limit lowered
// to a few above those open now; gives them back and the limit with them.
class DescriptorsTaken {
public:
    DescriptorsTaken()
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        int highest = 0;
        for (const QString& entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            highest = std::max(highest, entry.toInt());
        rlimit lowered = m_saved;
        lowered.rlim_cur = static_cast<rlim_t>(highest) + 8;
        m_ok = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
        limit = static_cast<qulonglong>(lowered.rlim_cur);
        for (int descriptor = 0; m_ok && (descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            m_taken.push_back(descriptor);
    }
    ~DescriptorsTaken()
    {
        for (const int descriptor : m_taken)
            ::close(descriptor);
        setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    DescriptorsTaken(const DescriptorsTaken&) = delete;
    DescriptorsTaken& operator=(const DescriptorsTaken&) = delete;

    bool ok() const { return m_ok; }
    qulonglong limit = 0;

private:
    rlimit m_saved{};
    bool m_ok = false;
    std::vector<int> m_taken;
};

// A site of many devices at the panel's bounds.
class SiteLinksTest : public test::HomeTest {
protected:
    static QList<TouchDevice> devicesAt(quint16 port, int count)
    {
        QList<TouchDevice> devices;
        for (int i = 0; i < count; ++i) {
            TouchDevice each = device(QStringLiteral("d%1").arg(i), Protocol::tcp, port);
            each.activateCommands = QStringLiteral("PING");
            each.survivalInterval = 1;
            devices << each;
        }
        return devices;
    }
};

TEST_F(SiteLinksTest, TheFirstKeepAliveOfManyDevicesOpensTheirLinksOverManyTurns)
{
    // No time for more than the one link that each turn opens.
    Timings timings = Timings::current();
    timings.linkOpenTurn = 0ms;
    Timings::set(timings);
    LocalTcpPeer peer(LocalTcpPeer::answer("OK"));
    constexpr int devices = 64;
    open(devicesAt(peer.port(), devices));
    const std::shared_ptr<DeviceClientPool>& pool = home->links().deviceClients();
    // The links opened between two turns of the loop.
    qsizetype seen = 0;
    qsizetype mostInATurn = 0;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, &turns, [&] {
        mostInATurn = std::max(mostInATurn, pool->size() - seen);
        seen = pool->size();
    });
    turns.start();
    home->running().startKeepAlive();
    ASSERT_TRUE(waitUntil([&] { return peer.received().count("PING\r\n") >= devices; }));
    EXPECT_EQ(pool->size(), devices);
    EXPECT_LE(mostInATurn, 2);
}

TEST_F(SiteLinksTest, DevicesPastTheDescriptorLimitSaySoOnceWithTheLimit)
{
    LocalTcpPeer peer(LocalTcpPeer::answer("OK"));
    constexpr int devices = 3;
    open(devicesAt(peer.port(), devices));
    const SetOnlyTouchButton button;
    std::vector<QCoro::Task<CommandOutcome>> sends;
    qulonglong limit = 0;
    // Qt reads the machine's fonts once, when text is first laid out (the
    // failure's toast here): never with every descriptor taken, where it
    // would find none for the rest of the process. The running program has
    // laid out text long before its links take its descriptors.
    ASSERT_FALSE(QFontDatabase::families().isEmpty());
    {
        const DescriptorsTaken taken;
        ASSERT_TRUE(taken.ok());
        limit = taken.limit;
        // Each refused at once, before the descriptors come back.
        for (int i = 0; i < devices; ++i)
            sends.push_back(home->links().send(QStringLiteral("d%1").arg(i),
                {.tag = ButtonLogText::commandTag(button, QStringLiteral("probe")), .command = QStringLiteral("PING")}));
    }
    for (QCoro::Task<CommandOutcome>& send : sends) {
        const std::optional<CommandOutcome> outcome = runTask(std::move(send));
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(outcome->failed);
    }
    const QString shortage = QStringLiteral("Out of descriptors: the process has all %1 open files its limit allows").arg(limit);
    ASSERT_TRUE(waitUntil([&] { return loggedContaining(QStringLiteral("Failed to connect to"), LogLevel::error); }));
    EXPECT_TRUE(
        loggedContaining(shortage + QStringLiteral(" (OS Error: %1, code = %2)").arg(QString::fromLocal8Bit(std::strerror(EMFILE))).arg(EMFILE)));
    EXPECT_FALSE(loggedContaining(QStringLiteral("No buffer space available")));
    qsizetype told = 0;
    for (const OutputEvent& event : LogFactory::memoryOutput()->events())
        told += event.lines.first().contains(shortage + QStringLiteral(": links past it are refused")) ? 1 : 0;
    EXPECT_EQ(told, 1);

    // With descriptors again, the devices connect.
    for (int i = 0; i < devices; ++i) {
        const std::optional<CommandOutcome> outcome = runTask(home->links().send(QStringLiteral("d%1").arg(i),
            {.tag = ButtonLogText::commandTag(button, QStringLiteral("probe")), .command = QStringLiteral("PING")}));
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->reply, QStringLiteral("OK"));
    }
}

} // namespace
} // namespace panel
