/*
 * Floods a trigger's link with far more data than its read budget and checks that the trigger
 * still works afterwards. A flood from the trigger's own peer must close the link, which then
 * opens again by itself; a flood from another UDP sender must leave it open. In each case the peer
 * finally sends "GO", and the proof of hearing it is the "POWER" command that the trigger sends on
 * to a second local device. The cases share one test body and differ only in the parameters listed
 * at the end.
 */
#include "panel_app/domain/trigger/trigger.h"
#include "panel_app/modules/transmission/link_read_budget.h"
#include "panel_app/views/home/runtime/links/device_links.h"
#include "panel_app/views/home/runtime/running_configuration.h"

#include "modules/transmission/link_test_support.h"
#include "support/local_peers.h"
#include "views/home/runtime/runtime_test.h"

#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

namespace panel {
namespace {

using detail::LinkReadBudget;
using test::LocalTcpPeer;
using test::waitUntil;
using namespace std::chrono_literals;

// Who floods a trigger's link, and from where.
struct TriggerFlood {
    const char* name;
    Protocol protocol;
    // UDP: the trigger's remote address and the flood's sender.
    const char* remote;
    // Used only for UDP, where the socket is bound to it; a TCP flood comes over the connection
    // the link itself has made.
    const char* flooder;
    // Whether the flood is the trigger's own peer, whose flood closes the link.
    bool closes;
};

// GoogleTest finds this by its name and prints the case name in messages instead of the raw bytes
// of the struct.
void PrintTo(const TriggerFlood& c, std::ostream* os)
{
    *os << c.name;
}

// A trigger's link flooded for longer than the read budget allows: the
// trigger hears its command again afterwards.
class TriggerFloodTest : public test::RuntimeTest, public testing::WithParamInterface<TriggerFlood> {
protected:
    // Shortens the pause before a closed link opens again. It comes after the base SetUp, which
    // sets the other timings, and changes a copy of them so that they stay in force.
    void SetUp() override
    {
        RuntimeTest::SetUp();
        Timings timings = Timings::current();
        timings.triggerReopen = 300ms;
        Timings::set(timings);
    }

    std::shared_ptr<Trigger> addTrigger(TouchConfig& config, Protocol protocol, quint16 port, const QString& ip)
    {
        auto trigger = std::make_shared<Trigger>(Trigger::Options{
            .name = QStringLiteral("Lights"),
            .ip = ip,
            .port = port,
            .command = QStringLiteral("GO"),
            .protocol = protocol,
            .deviceCommandList = {{.device = QStringLiteral("tv"), .command = QStringLiteral("POWER")}},
        });
        config.triggers.insert(trigger->uuid, trigger);
        return trigger;
    }

    // Exactly one client, and connected: a second client left over from a reopening would also
    // count as wrong.
    bool triggerListening() const
    {
        const auto clients = runtime->links().triggerClients()->snapshot();
        return clients.size() == 1 && clients.first()->isConnected();
    }

    // Counts log events, not lines: an event whose text holds the part twice still adds one.
    static int loggedLinesHolding(const QString& part)
    {
        int lines = 0;
        for (const OutputEvent& event : LogFactory::memoryOutput()->events())
            lines += event.lines.join(QLatin1Char('\n')).contains(part) ? 1 : 0;
        return lines;
    }
};

TEST_P(TriggerFloodTest, ATriggerHearsItsCommandAgainAfterAFlood)
{
    const TriggerFlood& c = GetParam();
    LocalTcpPeer tv(LocalTcpPeer::answer("ok"));
    LocalTcpPeer controller(LocalTcpPeer::silent());
    // A TCP trigger connects out to the controller and needs its port, while a UDP trigger listens
    // itself and needs a free one.
    const quint16 port = c.protocol == Protocol::udp ? test::freeUdpPort() : controller.port();
    auto config = open({device(QStringLiteral("tv"), Protocol::tcp, tv.port())});
    addTrigger(*config, c.protocol, port, QString::fromLatin1(c.remote));
    runtime->running().startKeepAlive();
    // For TCP the controller must have accepted the connection as well, since both the flood and
    // the command are written through its side.
    ASSERT_TRUE(waitUntil([&] { return triggerListening() && (c.protocol == Protocol::udp || !controller.openClients().isEmpty()); }));

    // Many times the budget, for longer than a link may stay past it.
    QUdpSocket datagrams;
    if (c.protocol == Protocol::udp) {
        // Binding fixes the sender address that the trigger's link sees; port 0 lets the system
        // choose any free port.
        ASSERT_TRUE(datagrams.bind(QHostAddress(QString::fromLatin1(c.flooder)), 0));
    }
    const QByteArray chunk(8 * 1024, 'x');
    QTimer flood;
    QObject::connect(&flood, &QTimer::timeout, &flood, [&] {
        if (c.protocol == Protocol::udp) {
            // 4 datagrams of 8 KiB every 5 ms, about 6 MiB a second if the timer keeps up.
            for (int i = 0; i < 4; ++i)
                datagrams.writeDatagram(chunk, QHostAddress::LocalHost, port);
            return;
        }
        for (QTcpSocket* client : controller.openClients()) {
            // Stops adding once 256 KiB wait unsent. Without this the buffer would grow without
            // end, and the rest of the flood would go on long after the timer had stopped.
            if (client->bytesToWrite() < 256 * 1024)
                client->write(chunk.repeated(4));
        }
    });
    flood.start(5ms);
    const QString closed = QStringLiteral("read more than %1 bytes a second for %2 s running")
                               .arg(LinkReadBudget::bytesPerWindow)
                               .arg(LinkReadBudget::windowsOverBeforeClose);
    // Two windows longer than the link may stay over its budget, so a flood that counts against it
    // is sure to run past the limit.
    const auto floodFor = LinkReadBudget::window * (LinkReadBudget::windowsOverBeforeClose + 2);
    if (c.closes) {
        // Waits for exactly one closing, then stops the flood at once so that the reopened link is
        // not flooded in turn.
        ASSERT_TRUE(waitUntil([&] { return loggedLinesHolding(closed) == 1; }, floodFor + 5s));
        flood.stop();
        ASSERT_TRUE(waitUntil([&] { return loggedContaining(QStringLiteral("opens again")); }));
        ASSERT_TRUE(waitUntil([&] { return triggerListening() && (c.protocol == Protocol::udp || !controller.openClients().isEmpty()); }));
    } else {
        // The full time has to pass here, because the thing to show is that no closing happens.
        test::processEventsFor(floodFor);
        flood.stop();
        EXPECT_EQ(loggedLinesHolding(closed), 0);
        EXPECT_TRUE(triggerListening());
    }

    // The trigger's own peer sends its command, until it is heard (a
    // datagram may be lost behind the last of the flood).
    QUdpSocket own;
    if (c.protocol == Protocol::udp) {
        ASSERT_TRUE(own.bind(QHostAddress(QString::fromLatin1(c.remote)), 0));
    }
    // Over TCP the last open connection is used, the one made after the reopening.
    const auto sendCommand = [&] {
        if (c.protocol == Protocol::udp)
            own.writeDatagram("GO", QHostAddress::LocalHost, port);
        else
            controller.openClients().last()->write("GO");
    };
    sendCommand();
    // Up to ten waits of one second each. Only UDP sends again, as TCP delivers what was written.
    // Several datagrams may be heard in the end, so the device's input is checked by its start and
    // not as a whole.
    for (int attempt = 0; attempt < 10 && !tv.received().startsWith("POWER\r\n"); ++attempt) {
        if (!waitUntil([&] { return tv.received().startsWith("POWER\r\n"); }, 1s) && c.protocol == Protocol::udp)
            sendCommand();
    }
    EXPECT_TRUE(tv.received().startsWith("POWER\r\n"));
}

// The case names become part of the test names, so they may hold only letters, digits and
// underscores, and must differ from each other.
INSTANTIATE_TEST_SUITE_P(Links, TriggerFloodTest,
    testing::Values(TriggerFlood{"TcpByItsDevice", Protocol::tcp, "127.0.0.1", "127.0.0.1", true},
        TriggerFlood{"UdpByItsRemote", Protocol::udp, "127.0.0.1", "127.0.0.1", true},
        TriggerFlood{"UdpByAnotherSender", Protocol::udp, "127.0.0.5", "127.0.0.9", false}),
    [](const testing::TestParamInfo<TriggerFlood>& param) { return param.param.name; });

} // namespace
} // namespace panel
