// What every device client promises, whatever carries its bytes: one set of
// cases, run against the TCP, the UDP and the Telnet client alike.
#include "panel_app/modules/transmission/tcp_client.h"
#include "panel_app/modules/transmission/telnet_client.h"
#include "panel_app/modules/transmission/udp_client.h"
#include "panel_app/modules/transmission/udp_local_ports.h"
#include "panel_app/platform/core/timings.h"

#include "modules/transmission/link_test_support.h"
#include "support/local_peers.h"
#include "support/wait.h"

#include <gmock/gmock.h>

#include <unistd.h>

namespace panel {
namespace {

using namespace std::chrono_literals;
using test::CallbackLog;
using test::LocalTcpPeer;
using test::LocalUdpPeer;
using test::runTask;
using test::slowMachineLimit;
using test::waitUntil;
using testing::HasSubstr;

// What a send to a device that never answers ends with.
struct SilenceOutcome {
    // All three fields are compared exactly: an empty message or data means that the result must
    // carry none.
    ResultStatus status;
    std::optional<QString> message;
    std::optional<QString> data;
};

const SilenceOutcome timedOut{ResultStatus::timeout, QStringLiteral("Response timed out"), std::nullopt};

// A quiet time no reply of these cases reaches: only the link's own rules end them.
void quietForLonger(milliseconds Timings::*quiet)
{
    // Starts from the current timings, so the other values stay as they were and only the chosen
    // one changes.
    Timings timings = Timings::current();
    // Twice the timeout that the flood case sends with, so a pause between chunks can't end the
    // reply before that timeout would.
    timings.*quiet = 2 * slowMachineLimit;
    Timings::set(timings);
}

// The typed cases reach a link only through these static members, so a new link must offer the
// same set: peer type, name, quiet time, preparation, client, framing, received bytes, flood and
// outcome of silence. A missing member shows up when the cases are compiled.
struct TcpLink {
    using Peer = LocalTcpPeer;
    static constexpr char name[] = "Tcp";
    // A pointer to the member, not its value, so that quietForLonger can overwrite the timing this
    // link uses.
    static constexpr auto quiet = &Timings::replyQuietTcpUdp;

    static void prepare() {}
    static std::unique_ptr<IClient> clientOf(const Peer& peer)
    {
        return std::make_unique<TcpClient>(Endpoint(QStringLiteral("127.0.0.1"), peer.port()));
    }
    // The bytes the peer must see for a command: "GO" arrives as "GO\r\n".
    static QByteArray framed(const QByteArray& command) { return command + "\r\n"; }
    static QByteArray received(const Peer& peer) { return peer.received(); }
    static Peer::Handler flood()
    {
        // 3 * 1024 * 1024 = 3145728 bytes without a line end, so neither a finished line nor
        // silence explains the end of the reply.
        return [](QTcpSocket& socket, const QByteArray&) { socket.write(QByteArray(3 * 1024 * 1024, 'x')); };
    }
    static SilenceOutcome silence() { return timedOut; }
};

// A device without a login, over plain TCP: Telnet data is text until an IAC byte.
struct TelnetLink : TcpLink {
    static constexpr char name[] = "Telnet";
    static constexpr auto quiet = &Timings::replyQuietTelnet;

    static std::unique_ptr<IClient> clientOf(const Peer& peer)
    {
        return std::make_unique<TelnetClient>(Endpoint(QStringLiteral("127.0.0.1"), peer.port()), QString(), QString());
    }
};

struct UdpLink {
    using Peer = LocalUdpPeer;
    static constexpr char name[] = "Udp";
    static constexpr auto quiet = &Timings::replyQuietTcpUdp;

    // Test processes run side by side and bind with address reuse: keep
    // their counters apart so one never takes another's replies.
    static void prepare() { detail::UdpLocalPorts::restartCounterAt(detail::LocalPortCounter::first + static_cast<int>(::getpid() % 1000) * 16); }
    static std::unique_ptr<IClient> clientOf(const Peer& peer)
    {
        return std::make_unique<UdpClient>(Endpoint(QStringLiteral("127.0.0.1"), peer.port()));
    }
    // A datagram marks its own end, so no line ending is added.
    static QByteArray framed(const QByteArray& command) { return command; }
    static QByteArray received(const Peer& peer)
    {
        // Joins the payloads in the order the peer lists them and drops their borders: two sends
        // of "Q" read as "QQ", the same form the cases build from framed().
        QByteArray all;
        for (const QNetworkDatagram& datagram : peer.received())
            all += datagram.data();
        return all;
    }
    // Datagrams past the reply's bound, none of them ending a line.
    static Peer::Handler flood()
    {
        return [](QUdpSocket& socket, const QNetworkDatagram& datagram) {
            // 96 datagrams of 1024 bytes make 98304 bytes, sent back to the port the command came
            // from.
            for (int i = 0; i < 96; ++i)
                socket.writeDatagram(QByteArray(1024, 'x'), datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
        };
    }
    // A device that keeps silent has taken the command.
    static SilenceOutcome silence() { return {ResultStatus::ok, std::nullopt, QStringLiteral("success udp")}; }
};

template<typename Link>
class ClientContractTest : public test::AppTest {
protected:
    using Peer = typename Link::Peer;

    void SetUp() override
    {
        AppTest::SetUp();
        // Comes before a case can make its client, so the UDP port counter already stands at this
        // process's block when the first link opens.
        Link::prepare();
    }

    std::unique_ptr<IClient> connectedClient(const Peer& peer, CallbackLog& heard)
    {
        std::unique_ptr<IClient> client = Link::clientOf(peer);
        // Attached before connecting, so that callbacks during the connect are heard as well.
        heard.attachTo(*client);
        const auto result = runTask(client->connect());
        // ASSERT_ macros need a function returning void, so a failed connect is recorded here and
        // the client is still returned.
        EXPECT_TRUE(result && result->isOk()) << (result ? result->toString().toStdString() : "no result");
        return client;
    }

    static TransportResult send(IClient& client, const QString& command, SendOptions options = {})
    {
        const auto result = runTask(client.send(command, false, options));
        // A send that never finished becomes an error result, so the cases fail on its status or
        // message instead of reading an empty optional.
        return result.value_or(TransportResult::error(QStringLiteral("send did not finish"), {}));
    }

    // Belongs to the fixture and so outlives the clients attached to it, which are locals of the
    // cases.
    CallbackLog log;
};

// GoogleTest takes the suffix of each typed suite from here, giving ClientContractTest/Tcp instead
// of ClientContractTest/0.
struct LinkNames {
    template<typename Link>
    static std::string GetName(int)
    {
        return Link::name;
    }
};

using Links = testing::Types<TcpLink, UdpLink, TelnetLink>;
TYPED_TEST_SUITE(ClientContractTest, Links, LinkNames);

// The outcome depends on the link: TCP and Telnet report a timeout, UDP reports ok with "success
// udp". Each of them must still have waited the full 200 ms.
TYPED_TEST(ClientContractTest, NoReplyTimesOut)
{
    typename TypeParam::Peer peer(TypeParam::Peer::silent());
    auto client = this->connectedClient(peer, this->log);
    const TransportResult result = this->send(*client, QStringLiteral("Q"), {.timeout = 200ms});
    const SilenceOutcome expected = TypeParam::silence();
    EXPECT_EQ(result.status, expected.status) << result.toString().toStdString();
    EXPECT_EQ(result.message, expected.message);
    EXPECT_EQ(result.data, expected.data);
    EXPECT_GE(result.elapsed, 200ms);
}

TYPED_TEST(ClientContractTest, APeerThatNeverStopsCannotExhaustMemory)
{
    // With the quiet time out of the way, the only ends left are the size bound and the timeout;
    // the status and the word "exceeds" tell them apart.
    quietForLonger(TypeParam::quiet);
    typename TypeParam::Peer peer(TypeParam::flood());
    auto client = this->connectedClient(peer, this->log);
    const TransportResult result = this->send(*client, QStringLiteral("Q"), {.timeout = slowMachineLimit});
    EXPECT_EQ(result.status, ResultStatus::error) << result.toString().toStdString();
    EXPECT_THAT(result.message.value_or(QString()).toStdString(), HasSubstr("exceeds"));
    EXPECT_EQ(result.data, std::nullopt);
}

TYPED_TEST(ClientContractTest, WithoutWaitingTheResultComesAtWrite)
{
    typename TypeParam::Peer peer(TypeParam::Peer::silent());
    auto client = this->connectedClient(peer, this->log);
    const TransportResult result = this->send(*client, QStringLiteral("GO"), {.waitResponse = false});
    EXPECT_EQ(result.status, ResultStatus::ok);
    EXPECT_EQ(result.data, std::nullopt);
    // The result may come before the peer has read the bytes, so their arrival is waited for
    // separately.
    EXPECT_TRUE(waitUntil([&] { return TypeParam::received(peer) == TypeParam::framed("GO"); }));
}

// A send waiting for its reply ends when its link is closed or its client
// destroyed; a closed link is told once, a destroyed client tells nobody.
TYPED_TEST(ClientContractTest, ClosingOrDestroyingEndsAWaitingSend)
{
    typename TypeParam::Peer peer(TypeParam::Peer::silent());
    // Declared before the client it is attached to, so it is still alive when that client goes.
    CallbackLog destroyedLog;
    auto closed = this->connectedClient(peer, this->log);
    auto destroyed = this->connectedClient(peer, destroyedLog);
    // Shared with the coroutine, so the slot it writes to exists however late the send ends.
    auto first = std::make_shared<std::optional<TransportResult>>();
    auto second = std::make_shared<std::optional<TransportResult>>();
    // Captures nothing: the arguments are copied into the coroutine's frame. After the await it
    // touches only the result slot, not the client pointer, which by then may point to a destroyed
    // client.
    const auto runSend = [](IClient* c, std::shared_ptr<std::optional<TransportResult>> out) -> QCoro::Task<> {
        *out = co_await c->send(QStringLiteral("Q"), false, {.timeout = slowMachineLimit});
    };
    // QCoro tasks start at once and run on when the returned Task is dropped, so both sends are
    // under way without being awaited.
    runSend(closed.get(), first);
    runSend(destroyed.get(), second);
    // Both commands are out: both sends wait for their replies.
    ASSERT_TRUE(waitUntil([&] { return TypeParam::received(peer) == TypeParam::framed("Q") + TypeParam::framed("Q"); }));
    EXPECT_TRUE(runTask(closed->disconnect()));
    // Closing twice must succeed both times, yet the count below stays at one.
    EXPECT_TRUE(runTask(closed->disconnect()));
    destroyed.reset();
    ASSERT_TRUE(waitUntil([&] { return first->has_value() && second->has_value(); }));
    for (const auto& result : {first, second}) {
        EXPECT_EQ((*result)->status, ResultStatus::error);
        EXPECT_EQ((*result)->message, QStringLiteral("Socket has been closed"));
    }
    EXPECT_EQ(this->log.disconnects, 1);
    EXPECT_EQ(destroyedLog.disconnects, 0);
    // The waiting send was told that its socket closed; a new send on the same client is refused
    // because there is no link.
    EXPECT_EQ(this->send(*closed, QStringLiteral("Q")).message, QStringLiteral("The target is not connected"));
}

TYPED_TEST(ClientContractTest, SendWithoutALink)
{
    typename TypeParam::Peer peer;
    std::unique_ptr<IClient> never = TypeParam::clientOf(peer);
    auto ended = this->connectedClient(peer, this->log);
    EXPECT_TRUE(runTask(ended->disconnect()));
    EXPECT_EQ(this->log.disconnects, 1);
    // A client that never connected and one that has disconnected must refuse a send in the same
    // way, with no time counted.
    for (IClient* c : {never.get(), ended.get()}) {
        const TransportResult result = this->send(*c, QStringLiteral("Q"));
        EXPECT_EQ(result.status, ResultStatus::error);
        EXPECT_EQ(result.message, QStringLiteral("The target is not connected"));
        EXPECT_EQ(result.elapsed, 0us);
        EXPECT_TRUE(result.stackTrace && !result.stackTrace->isEmpty());
    }
    // Gives bytes sent by mistake time to reach the peer; checked at once, their absence would
    // prove little.
    test::processEventsFor(30ms);
    EXPECT_FALSE(TypeParam::received(peer).contains(TypeParam::framed("Q")));
}

} // namespace
} // namespace panel
