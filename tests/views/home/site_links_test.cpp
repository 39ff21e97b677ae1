#include "panel_app/views/home/runtime/links/device_links.h"
#include "panel_app/views/home/runtime/running_configuration.h"

#include "support/local_peers.h"
#include "views/home/home_test.h"

#include <QTimer>

#include <algorithm>

namespace panel {
namespace {

using test::LocalTcpPeer;
using test::waitUntil;
using namespace std::chrono_literals;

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

} // namespace
} // namespace panel
