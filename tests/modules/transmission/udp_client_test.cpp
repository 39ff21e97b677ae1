/*
 * Exercises the UDP link client over real loopback sockets: what a send puts on the wire, what
 * ends a reply, which senders are heard, how the local port is chosen and which failures become
 * error results. A typical test creates a peer, connects a client to it through connectedClient,
 * runs a send as a coroutine, then compares the result with the peer's datagrams and the callback
 * log. The port counter and the timings are shared by the process, so SetUp sets both before each
 * test, and tests that expect exact port numbers repeat SetUp's formula.
 */
#include "panel_app/modules/transmission/udp_client.h"
#include "panel_app/modules/transmission/udp_local_ports.h"
#include "panel_app/platform/core/timings.h"

#include "app/app_test_helpers.h"
#include "modules/transmission/link_test_support.h"
#include "support/local_peers.h"
#include "support/wait.h"

#include <QEventLoop>
#include <QNetworkInterface>
#include <QTimer>

#include <gmock/gmock.h>

#include <unistd.h>

namespace panel {
namespace {

using namespace std::chrono_literals;
using test::CallbackLog;
using test::LocalUdpPeer;
using test::runTask;
using test::slowMachineLimit;
using test::waitUntil;
using testing::StartsWith;

class UdpClientTest : public test::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Timings timings = Timings::current();
        // A reply without CR LF ends once nothing more has arrived for this long, so an echoed
        // PING completes after about 300 ms, well inside the 2 s limit its send is given.
        timings.replyQuietTcpUdp = 300ms;
        Timings::set(timings);
        // Test processes run side by side and bind with address reuse: keep
        // their counters apart so one never takes another's replies.
        detail::UdpLocalPorts::restartCounterAt(detail::LocalPortCounter::first + static_cast<int>(::getpid() % 1000) * 16);
    }

    static Endpoint endpointOf(const LocalUdpPeer& peer) { return Endpoint(QStringLiteral("127.0.0.1"), peer.port()); }

    // Without a local port the counter chooses one. The log is attached before connecting, so
    // nothing that arrives once the socket is open is missed. A failed connect is recorded as a
    // test failure, but the client is still returned and the test goes on.
    std::unique_ptr<UdpClient> connectedClient(const Endpoint& endpoint, std::optional<int> localPort = std::nullopt)
    {
        auto client = std::make_unique<UdpClient>(endpoint, localPort);
        log.attachTo(*client);
        const auto result = runTask(client->connect());
        EXPECT_TRUE(result && result->isOk()) << (result ? result->toString().toStdString() : "no result");
        return client;
    }

    // A send that does not finish in runTask becomes an error result, so callers can read status
    // and data without checking for an empty optional.
    static TransportResult send(UdpClient& client, const QString& command, bool hex = false, SendOptions options = {})
    {
        const auto result = runTask(client.send(command, hex, options));
        return result.value_or(TransportResult::error(QStringLiteral("send did not finish"), {}));
    }

    // As a fixture member it outlives the clients, which are locals of the test bodies. All
    // clients of a test made by connectedClient write to it, so tests that loop over cases clear
    // the part they compare.
    CallbackLog log;
};

TEST_F(UdpClientTest, SendsOneDatagramWithoutTerminator)
{
    struct Case {
        QString command;
        bool hex;
        QByteArray datagram;
        QString reply;
    };
    // Text goes out byte for byte: nothing is appended to PING, and a CR LF typed in the command
    // is kept. In hex mode "30 31" becomes the two bytes 0x30 0x31, which are the characters "01",
    // and the echoed reply is turned back into "30 31".
    const Case cases[] = {
        {QStringLiteral("PING"), false, "PING", QStringLiteral("PING")},
        {QStringLiteral("30 31"), true, "01", QStringLiteral("30 31")},
        {QStringLiteral("ON\r\n"), false, "ON\r\n", QStringLiteral("ON\r\n")},
    };
    LocalUdpPeer peer(LocalUdpPeer::echo());
    auto client = connectedClient(endpointOf(peer));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        log.sent.clear();
        const TransportResult result = send(*client, c.command, c.hex, {.timeout = 2s});
        EXPECT_EQ(result.status, ResultStatus::ok) << result.toString().toStdString();
        EXPECT_EQ(result.data, c.reply);
        // The callback reports the command as it was written, not the bytes it was converted to.
        EXPECT_EQ(log.sent, QStringList{c.command});
        ASSERT_FALSE(peer.received().isEmpty());
        EXPECT_EQ(peer.received().last().data(), c.datagram);
    }
}

TEST_F(UdpClientTest, ConnectSendsNothingAndSucceedsWithoutADevice)
{
    LocalUdpPeer peer;
    auto client = connectedClient(endpointOf(peer));
    EXPECT_TRUE(client->isConnected());
    // Connecting a connected client again succeeds at once; an elapsed time of exactly zero shows
    // that no second connect was timed.
    const auto again = runTask(client->connect());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->elapsed, 0us);
    // Gives a stray datagram time to arrive; without the wait an empty list would prove nothing.
    test::processEventsFor(20ms);
    EXPECT_TRUE(peer.received().isEmpty());
}

// A proxy of the system's settings never stands between a link and its device.
TEST_F(UdpClientTest, TheLinkGoesStraightToItsDeviceWhateverTheSystemProxy)
{
    LocalUdpPeer peer(LocalUdpPeer::echo());
    // Declared before the client, so the proxy is in place when the link opens its socket and
    // stays until the send is over.
    const test::RefusingSystemProxy proxy;
    auto client = connectedClient(endpointOf(peer));
    const TransportResult result = send(*client, QStringLiteral("PING"), false, {.timeout = 2s});
    EXPECT_EQ(result.status, ResultStatus::ok) << result.toString().toStdString();
    ASSERT_EQ(peer.received().size(), 1);
    EXPECT_EQ(peer.received().first().data(), "PING");
}

TEST_F(UdpClientTest, ReplyEnds)
{
    // A quiet time longer than the limits: only CR LF ends a reply in time,
    // and what arrived before the limit is not returned.
    Timings timings = Timings::current();
    timings.replyQuietTcpUdp = 2 * slowMachineLimit;
    Timings::set(timings);
    struct Case {
        QByteArray answer;
        std::chrono::milliseconds limit; // a slow machine's, where the reply is to end first
        QString data;
    };
    // The first answer ends at its CR LF, which stays in the data. The second has no terminator
    // and the quiet time cannot pass within 400 ms, so the send runs into its limit, yet still
    // reports ok with the fixed text "success udp" instead of the "OK" that arrived.
    const Case cases[] = {
        {"OK\r\n", slowMachineLimit, QStringLiteral("OK\r\n")},
        {"OK", 400ms, QStringLiteral("success udp")},
    };
    for (const Case& c : cases) {
        LocalUdpPeer peer(LocalUdpPeer::answer(c.answer));
        auto client = connectedClient(endpointOf(peer));
        const TransportResult result = send(*client, QStringLiteral("Q"), false, {.timeout = c.limit});
        EXPECT_EQ(result.status, ResultStatus::ok);
        EXPECT_EQ(result.data, c.data);
    }
    // With the default timings the quiet time ends before the limit, so the same unterminated "OK"
    // is now returned as the reply.
    Timings::set(Timings{});
    LocalUdpPeer quietPeer(LocalUdpPeer::answer("OK"));
    auto client = connectedClient(endpointOf(quietPeer));
    EXPECT_EQ(send(*client, QStringLiteral("Q"), false, {.timeout = slowMachineLimit}).data, QStringLiteral("OK"));
}

TEST_F(UdpClientTest, AReplyWakesItsSendWhicheverWayTheLoopTurns)
{
    // Only the reply's own wake ends the send in time, in a loop pumped
    // without waiting as in one that waits.
    LocalUdpPeer peer(LocalUdpPeer::answer("OK\r\n"));
    auto client = connectedClient(endpointOf(peer));
    // The send may take twice as long as runTask waits. A send that ended by its own timeout would
    // therefore come too late and leave the optional empty.
    const auto pumped = runTask(client->send(QStringLiteral("Q"), false, {.timeout = 2 * slowMachineLimit}), slowMachineLimit);
    ASSERT_TRUE(pumped.has_value());
    EXPECT_EQ(pumped->data, QStringLiteral("OK\r\n"));

    QEventLoop loop;
    std::optional<TransportResult> waited;
    // The coroutine takes what it needs as parameters because a lambda's captures live in the
    // lambda object, not in the coroutine's frame. The referenced locals must outlive the task.
    const auto sendAndQuit = [](UdpClient& sender, std::optional<TransportResult>& result, QEventLoop& done) -> QCoro::Task<> {
        QCoro::Task<TransportResult> sending = sender.send(QStringLiteral("Q"), false, {.timeout = 2 * slowMachineLimit});
        result = co_await std::move(sending);
        done.quit();
    };
    // Ends the loop if no reply arrives; waited is then still empty and the assertion below fails
    // instead of the test hanging.
    QTimer::singleShot(slowMachineLimit, &loop, &QEventLoop::quit);
    QCoro::Task<> task = sendAndQuit(*client, waited, loop);
    // The task starts running when it is called. Had it already finished, its quit() would have
    // come before exec(), and the loop would sit there until the timer.
    if (!waited)
        loop.exec();
    ASSERT_TRUE(waited.has_value());
    EXPECT_EQ(waited->data, QStringLiteral("OK\r\n"));
}

TEST_F(UdpClientTest, TrimDropsTheEchoAndTheBlanks)
{
    // The peer answers STATUS with "STATUS OK\r\n". Trimming removes the echoed command, then the
    // space and the CR LF around the rest, which leaves "OK".
    LocalUdpPeer peer([](QUdpSocket& socket, const QNetworkDatagram& datagram) {
        socket.writeDatagram(datagram.data() + " OK\r\n", datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
    });
    auto client = connectedClient(endpointOf(peer));
    EXPECT_EQ(send(*client, QStringLiteral("STATUS"), false, {.trimResponse = true}).data, QStringLiteral("OK"));
}

TEST_F(UdpClientTest, DatagramsFromAnotherHostAreNotPartOfTheReply)
{
    LocalUdpPeer device(LocalUdpPeer::silent());
    LocalUdpPeer stranger(LocalUdpPeer::silent(), QHostAddress(QStringLiteral("127.0.0.2")));
    auto client = connectedClient(endpointOf(device));
    const quint16 clientPort = client->boundPort().value_or(0);
    // The device answers 100 ms late, so the stranger's datagram arrives while the send is still
    // waiting. The sender's address and port are copied into the timer's lambda, as the datagram
    // reference is not valid by then.
    device.setHandler([](QUdpSocket& socket, const QNetworkDatagram& datagram) {
        QTimer::singleShot(100ms, &socket, [&socket, to = datagram.senderAddress(), port = datagram.senderPort()] {
            socket.writeDatagram("OK\r\n", to, static_cast<quint16>(port));
        });
    });
    // The task returned by runSend is dropped while the coroutine goes on, so the result is shared
    // between the two and does not depend on the test's scope.
    auto result = std::make_shared<std::optional<TransportResult>>();
    const auto runSend = [](UdpClient* c, std::shared_ptr<std::optional<TransportResult>> out) -> QCoro::Task<> {
        *out = co_await c->send(QStringLiteral("Q"), false, {.timeout = slowMachineLimit});
    };
    runSend(client.get(), result);
    stranger.socket().writeDatagram("INTRUDER", QHostAddress::LocalHost, clientPort);
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ((*result)->data, QStringLiteral("OK\r\n"));
    // A refused datagram is kept from the receive callback as well, not just from the reply.
    EXPECT_EQ(log.received, QStringList{QStringLiteral("OK\r\n")});
}

// A link given the wrong address would refuse its sender without a word.
TEST_F(UdpClientTest, TheFirstRefusedSenderIsLoggedAsAWarningAndTheOnesAfterItAreCounted)
{
    // The log has to exist before the link refuses anything, since the test looks for the warning
    // in its memory output.
    LogFactory::init(tempPath());
    LocalUdpPeer device(LocalUdpPeer::silent());
    LocalUdpPeer stranger(LocalUdpPeer::silent(), QHostAddress(QStringLiteral("127.0.0.2")));
    auto client = connectedClient(endpointOf(device));
    const quint16 port = client->boundPort().value_or(0);
    const QString first = QStringLiteral("The UDP link to 127.0.0.1:%1 refused a datagram of 2 bytes from 127.0.0.2:%2: it hears only 127.0.0.1")
                              .arg(device.port())
                              .arg(stranger.port());
    stranger.socket().writeDatagram("GO", QHostAddress::LocalHost, port);
    ASSERT_TRUE(waitUntil([&] { return test::loggedContaining(first, LogLevel::warning); }));
    // Read in the order sent: once the device's own datagram is in, the
    // stranger's before it have been refused.
    for (int i = 0; i < 5; ++i)
        stranger.socket().writeDatagram("GO", QHostAddress::LocalHost, port);
    device.socket().writeDatagram("MINE", QHostAddress::LocalHost, port);
    ASSERT_TRUE(waitUntil([&] { return log.received.contains(QStringLiteral("MINE")); }));
    // MINE arrives with no send waiting for it and still reaches the callback, while none of the
    // stranger's datagrams do.
    EXPECT_EQ(log.received, QStringList{QStringLiteral("MINE")});
    qsizetype lines = 0;
    for (const OutputEvent& event : LogFactory::memoryOutput()->events())
        lines += event.lines.join(QLatin1Char('\n')).contains(QStringLiteral("The UDP link to 127.0.0.1:%1 refused").arg(device.port())) ? 1 : 0;
    // The stranger sent 1 + 5 = 6 datagrams, but a single event carries the refusal text.
    EXPECT_EQ(lines, 1);
    // The link is closed before the log is destroyed, so whatever it writes while closing still
    // has somewhere to go.
    client.reset();
    runTask(LogFactory::destroy());
}

TEST_F(UdpClientTest, AListenerOnTheAnyAddressHearsEverySender)
{
    // Port 0 is the remote port here. The tests send to the local port the client was bound to,
    // which boundPort() gives.
    auto listener = connectedClient(Endpoint(QStringLiteral("0.0.0.0"), 0));
    const quint16 port = listener->boundPort().value_or(0);
    LocalUdpPeer one(LocalUdpPeer::silent());
    LocalUdpPeer other(LocalUdpPeer::silent(), QHostAddress(QStringLiteral("127.0.0.2")));
    one.socket().writeDatagram("A", QHostAddress::LocalHost, port);
    // The two senders are separate sockets, so waiting for A before sending B is what fixes the
    // order compared below.
    ASSERT_TRUE(waitUntil([&] { return log.received.size() == 1; }));
    other.socket().writeDatagram("B", QHostAddress::LocalHost, port);
    ASSERT_TRUE(waitUntil([&] { return log.received.size() == 2; }));
    EXPECT_EQ(log.received, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST_F(UdpClientTest, AListenerOnABroadcastAddressHearsEverySender)
{
    // Covers the general broadcast address and the IPv4 broadcast address of each interface entry
    // that has one, so the list, and the number of rounds, depends on the machine.
    QList<QHostAddress> broadcasts{QHostAddress(QHostAddress::Broadcast)};
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (!entry.broadcast().isNull() && entry.broadcast().protocol() == QAbstractSocket::IPv4Protocol)
                broadcasts << entry.broadcast();
        }
    }
    LocalUdpPeer one(LocalUdpPeer::silent());
    LocalUdpPeer other(LocalUdpPeer::silent(), QHostAddress(QStringLiteral("127.0.0.2")));
    for (const QHostAddress& broadcast : broadcasts) {
        SCOPED_TRACE(broadcast.toString().toStdString());
        log.received.clear();
        // The listener lives for one round and closes before the next one opens, so a round's log
        // holds just its own datagrams. Nothing is sent to port 9.
        auto listener = connectedClient(Endpoint(broadcast.toString(), 9));
        const quint16 port = listener->boundPort().value_or(0);
        one.socket().writeDatagram("A", QHostAddress::LocalHost, port);
        ASSERT_TRUE(waitUntil([&] { return log.received.size() == 1; }));
        other.socket().writeDatagram("B", QHostAddress::LocalHost, port);
        ASSERT_TRUE(waitUntil([&] { return log.received.size() == 2; }));
        EXPECT_EQ(log.received, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    }
}

TEST_F(UdpClientTest, LocalPortsComeFromTheCounter)
{
    // Must match the formula in SetUp, which has just restarted the counter at this value.
    const int start = detail::LocalPortCounter::first + static_cast<int>(::getpid() % 1000) * 16;
    const int given = test::freeUdpPort();
    const Endpoint device(QStringLiteral("127.0.0.1"), 9);
    auto first = connectedClient(device);
    auto zero = connectedClient(device, 0);
    auto fixed = connectedClient(device, given);
    // If the counter starts at 54672, first gets 54672 and zero gets 54673, because a local port
    // of 0 counts as none given. The fixed client uses its own port but still uses up 54674, so
    // this one gets 54675.
    auto next = connectedClient(device);
    EXPECT_EQ(first->boundPort(), start);
    EXPECT_EQ(zero->boundPort(), start + 1);
    EXPECT_EQ(fixed->boundPort(), given);
    // The given port still raised the counter.
    EXPECT_EQ(next->boundPort(), start + 3);
}

TEST_F(UdpClientTest, TheCounterSkipsPortsThatClientsHold)
{
    const int start = detail::LocalPortCounter::first + static_cast<int>(::getpid() % 1000) * 16;
    const Endpoint device(QStringLiteral("127.0.0.1"), 9);
    auto holder = connectedClient(device);
    ASSERT_EQ(holder->boundPort(), start);
    // Sends the counter back to the port that holder still has open, so the next client has to
    // pass over it.
    detail::UdpLocalPorts::restartCounterAt(start);
    auto other = connectedClient(device);
    EXPECT_EQ(other->boundPort(), start + 1);
    // A closed link gives its port back.
    EXPECT_TRUE(runTask(holder->disconnect()));
    // After the disconnect the start port is free again, while other still holds the one after it.
    detail::UdpLocalPorts::restartCounterAt(start);
    auto again = connectedClient(device);
    EXPECT_EQ(again->boundPort(), start);
}

// The counter's port is nobody's choice: another program that holds it
// (an ephemeral port of the system's) fails no link.
TEST_F(UdpClientTest, ThePortOfAnotherProgramGivesTheCountersNextOne)
{
    const int start = detail::LocalPortCounter::first + static_cast<int>(::getpid() % 1000) * 16;
    QUdpSocket blockers[2];
    // Blocking two ports in a row shows that the client tries more than once: start and start + 1
    // fail, start + 2 works. DontShareAddress makes the binds exclusive, so address reuse cannot
    // get past them.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(blockers[i].bind(QHostAddress::AnyIPv4, static_cast<quint16>(start + i), QAbstractSocket::DontShareAddress));
    detail::UdpLocalPorts::restartCounterAt(start);
    LocalUdpPeer peer(LocalUdpPeer::echo());
    auto client = connectedClient(endpointOf(peer));
    EXPECT_EQ(client->boundPort(), start + 2);
    EXPECT_EQ(send(*client, QStringLiteral("PING"), false, {.timeout = 2s}).status, ResultStatus::ok);
    // A given port is the trigger's own: in use, it is the connect's error.
    UdpClient given(endpointOf(peer), start);
    const auto refused = runTask(given.connect());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, ResultStatus::error);
}

// Works on the counter alone, without sockets: the held ports are passed in, and next() does not
// add the port it returns, as the fresh counter below gets 49152 again from the same set.
TEST(LocalPortCounterTest, StartsAt49152WrapsAndSkips)
{
    detail::HeldPorts held;
    detail::LocalPortCounter counter;
    EXPECT_EQ(counter.next(held), 49152);
    EXPECT_EQ(counter.next(held), 49153);
    detail::LocalPortCounter high(65535);
    EXPECT_EQ(high.next(held), 65535);
    // 65535 is the highest port number, so the counter goes back to 49152 rather than to 0.
    EXPECT_EQ(high.next(held), 49152);
    held.add(49153);
    held.add(49154);
    detail::LocalPortCounter skipping;
    EXPECT_EQ(skipping.next(held), 49152);
    // 49153 and 49154 are both held, so one call steps over the two and returns 49155.
    EXPECT_EQ(skipping.next(held), 49155);
}

TEST_F(UdpClientTest, APortInUseIsAConnectError)
{
    QUdpSocket blocker;
    ASSERT_TRUE(blocker.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
    // Built directly, because connectedClient expects the connect to succeed. A port given by the
    // caller is not replaced by a free one, unlike a port from the counter.
    UdpClient client(Endpoint(QStringLiteral("127.0.0.1"), 9), blocker.localPort());
    const auto result = runTask(client.connect());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, ResultStatus::error);
    EXPECT_THAT(result->message.value_or(QString()).toStdString(), StartsWith("SocketException: "));
    EXPECT_FALSE(client.isConnected());
}

TEST_F(UdpClientTest, BadCommandsAndAddressesAreSendErrors)
{
    LocalUdpPeer peer;
    auto client = connectedClient(endpointOf(peer));
    // The connection is fine here; the command fails when it is converted, before any datagram
    // leaves.
    const TransportResult badHex = send(*client, QStringLiteral("XY"), true);
    EXPECT_EQ(badHex.status, ResultStatus::error);
    EXPECT_EQ(badHex.message, QStringLiteral("SocketException: Invalid hex string."));

    // A host name passes the connect, which connectedClient checks, and fails at the send. The
    // peer's real port is used so that the empty list below would reveal a datagram that went out
    // after all.
    auto named = connectedClient(Endpoint(QStringLiteral("device.local"), peer.port()));
    const TransportResult byName = send(*named, QStringLiteral("Q"));
    EXPECT_EQ(byName.status, ResultStatus::error);
    EXPECT_THAT(byName.message.value_or(QString()).toStdString(), StartsWith("SocketException: "));
    test::processEventsFor(30ms);
    EXPECT_TRUE(peer.received().isEmpty());
}

} // namespace
} // namespace panel
