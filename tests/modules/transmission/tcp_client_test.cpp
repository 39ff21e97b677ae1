/*
 * Runs a TCP link client against peers on this machine and checks what is written, what a send or
 * connect gives back and which events are told. The base fixture sets the quiet time that ends a
 * reply, connects a client and records its events; each peer answers through a handler, at once,
 * in pieces or not at all. The second fixture uses a listener on which connects hang. Tests that
 * start several coroutines leave them running, collect their results in shared pointers and let
 * the event loop turn until these are filled.
 */
#include "panel_app/modules/transmission/tcp_client.h"
#include "panel_app/platform/core/timings.h"

#include "modules/transmission/link_test_support.h"
#include "support/local_peers.h"
#include "support/wait.h"

#include <QSignalSpy>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <gmock/gmock.h>

namespace panel {
namespace {

using namespace std::chrono_literals;
using test::CallbackLog;
using test::LocalTcpPeer;
using test::runTask;
using test::slowMachineLimit;
using test::waitUntil;
using testing::HasSubstr;
using testing::StartsWith;

// The log belongs to the fixture and the clients are locals of the test bodies, so the log
// outlives the clients whose events write to it.
class TcpClientTest : public test::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Longer than the gaps of the peers below, even on a busy machine.
        Timings timings = Timings::current();
        // Once bytes have arrived, a pause this long ends a reply that has no line end. Tests
        // whose replies must not end that way raise the value themselves before they connect.
        timings.replyQuietTcpUdp = 300ms;
        Timings::set(timings);
    }

    Endpoint endpointOf(const LocalTcpPeer& peer) const { return Endpoint(QStringLiteral("127.0.0.1"), peer.port()); }

    // A client connected to the peer, with its callbacks recorded.
    std::unique_ptr<TcpClient> connectedClient(const LocalTcpPeer& peer)
    {
        auto client = std::make_unique<TcpClient>(endpointOf(peer));
        // Attached before the connect, so that events told during it are recorded too.
        log.attachTo(*client);
        const auto result = runTask(client->connect());
        // ASSERT can't be used in a function that returns a value, so a failed connect is only
        // noted here and the client still goes back to the test.
        EXPECT_TRUE(result && result->isOk()) << (result ? result->toString().toStdString() : "no result");
        return client;
    }

    static TransportResult send(TcpClient& client, const QString& command, bool hex = false, SendOptions options = {})
    {
        const auto result = runTask(client.send(command, hex, options));
        // A send that did not finish becomes an error result, so callers can compare status and
        // data without first testing for a missing value.
        return result.value_or(TransportResult::error(QStringLiteral("send did not finish"), {}));
    }

    // Writes the parts to the connection one after the other, `gap` apart.
    static LocalTcpPeer::Handler inPieces(QList<QByteArray> parts, std::chrono::milliseconds gap)
    {
        return [parts, gap](QTcpSocket& socket, const QByteArray&) {
            QPointer<QTcpSocket> target(&socket);
            for (qsizetype i = 0; i < parts.size(); ++i) {
                // Part i leaves i gaps after the command arrived: with a gap of 40 ms, the first
                // at 0 ms and the second at 40 ms. An empty first part thus only delays the real
                // answer by one gap. The socket is the timer's context, so a timer still running
                // when the socket is destroyed never fires.
                QTimer::singleShot(gap * i, &socket, [target, part = parts[i]] {
                    if (target)
                        target->write(part);
                });
            }
        };
    }

    CallbackLog log;
};

// A proxy of the system's settings never stands between a link and its
// device (one on this host's own network address: Qt asks no proxy for a
// loopback one).
TEST_F(TcpClientTest, TheLinkGoesStraightToItsDeviceWhateverTheSystemProxy)
{
    const std::optional<QHostAddress> address = test::hostAddressBesidesLoopback();
    if (!address)
        GTEST_SKIP() << "no network address besides the loopback ones";
    LocalTcpPeer peer(LocalTcpPeer::answer("OK\r\n"), *address);
    // In force before the client connects and until the test ends: a link that asked the system's
    // settings would be sent to a port that refuses, and the connect below would fail.
    const test::RefusingSystemProxy proxy;
    TcpClient client(Endpoint(address->toString(), peer.port()));
    const auto connected = runTask(client.connect());
    ASSERT_TRUE(connected);
    ASSERT_TRUE(connected->isOk()) << connected->toString().toStdString();
    EXPECT_EQ(send(client, QStringLiteral("STATUS")).data, QStringLiteral("OK\r\n"));
}

TEST_F(TcpClientTest, FramesCommandsAndReportsWhatWasWritten)
{
    struct Case {
        QString command;
        bool hex;
        QByteArray written;
        QString reported;
        QString reply; // the peer echoes: the reply is the written bytes in the send's form
    };
    // CR LF is added to a command unless it already ends with it, in hex as the bytes 0D 0A. The
    // report of a hex command joins the text as typed and the ending without a blank, giving 01
    // 020D 0A, while the reply is formatted from the bytes and reads 01 02 0D 0A. The UTF-8
    // literal is split before the e, which would otherwise be read as one more digit of the hex
    // escape.
    const Case cases[] = {
        {QStringLiteral("PING"), false, "PING\r\n", QStringLiteral("PING\r\n"), QStringLiteral("PING\r\n")},
        {QStringLiteral("PING\r\n"), false, "PING\r\n", QStringLiteral("PING\r\n"), QStringLiteral("PING\r\n")},
        {QStringLiteral("01 02"), true, QByteArray("\x01\x02\r\n", 4), QStringLiteral("01 020D 0A"), QStringLiteral("01 02 0D 0A")},
        {QStringLiteral("30 0D 0A"), true, "0\r\n", QStringLiteral("30 0D 0A"), QStringLiteral("30 0D 0A")},
        {QStringLiteral("grüße"), false,
            "gr\xc3\xbc\xc3\x9f"
            "e\r\n",
            QStringLiteral("grüße\r\n"), QStringLiteral("grüße\r\n")},
    };
    LocalTcpPeer peer(LocalTcpPeer::echo());
    auto client = connectedClient(peer);
    QByteArray written;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        log.sent.clear();
        const TransportResult result = send(*client, c.command, c.hex);
        // The peer's record runs over the whole connection, so the expected bytes add up from case
        // to case, whereas the log of reports is cleared for each.
        written += c.written;
        EXPECT_EQ(result.status, ResultStatus::ok) << result.toString().toStdString();
        EXPECT_EQ(result.data, c.reply);
        EXPECT_EQ(log.sent, QStringList{c.reported});
        EXPECT_EQ(peer.received(), written);
    }
}

TEST_F(TcpClientTest, ConnectOnAConnectedClientIsOkAtOnce)
{
    LocalTcpPeer peer;
    auto client = connectedClient(peer);
    EXPECT_TRUE(client->isConnected());
    const auto again = runTask(client->connect());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, ResultStatus::ok);
    // No time spent here and a single connection at the peer show that no second attempt was made.
    EXPECT_EQ(again->elapsed, 0us);
    EXPECT_EQ(peer.connectionCount(), 1);
}

TEST_F(TcpClientTest, ReplyEnds)
{
    // A quiet time longer than the limits: only CR LF can end these replies in time.
    Timings timings = Timings::current();
    timings.replyQuietTcpUdp = 2 * slowMachineLimit;
    Timings::set(timings);
    struct Case {
        const char* name;
        QByteArray answer;
        std::chrono::milliseconds limit; // a slow machine's, where the reply is to end first
        ResultStatus status;
        std::optional<QString> data;
    };
    // Text followed by CR LF ends the reply as ok. A CR LF with nothing before it does not, nor
    // does OK without one; as the quiet time is out of reach, both run into their 2 s limit and
    // come back as a timeout that still carries the bytes.
    const Case cases[] = {
        {"line", "OK\r\n", slowMachineLimit, ResultStatus::ok, QStringLiteral("OK\r\n")},
        {"bare terminator waits for quiet", "\r\n", 2s, ResultStatus::timeout, QStringLiteral("\r\n")},
        {"no terminator waits for quiet", "OK", 2s, ResultStatus::timeout, QStringLiteral("OK")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalTcpPeer peer(LocalTcpPeer::answer(c.answer));
        auto client = connectedClient(peer);
        const TransportResult result = send(*client, QStringLiteral("Q"), false, {.timeout = c.limit});
        EXPECT_EQ(result.status, c.status) << result.toString().toStdString();
        EXPECT_EQ(result.data, c.data);
    }
}

TEST_F(TcpClientTest, QuietAfterAChunkEndsTheReply)
{
    // Neither part has a line end. The 40 ms between them are less than the 300 ms quiet time, so
    // both belong to one reply, which ends when nothing follows CD.
    LocalTcpPeer peer(inPieces({"AB", "CD"}, 40ms));
    auto client = connectedClient(peer);
    const TransportResult result = send(*client, QStringLiteral("Q"), false, {.timeout = slowMachineLimit});
    EXPECT_EQ(result.status, ResultStatus::ok) << result.toString().toStdString();
    EXPECT_EQ(result.data, QStringLiteral("ABCD"));
    EXPECT_EQ(log.received.join(QString()), QStringLiteral("ABCD"));
}

TEST_F(TcpClientTest, AnswerInPiecesAndLateAnswer)
{
    struct Case {
        const char* name;
        QList<QByteArray> parts;
        std::chrono::milliseconds gap;
    };
    // The first case puts one line together from three chunks. In the second the empty part sends
    // nothing and the answer leaves after 400 ms, later than the quiet time of 300 ms: quiet ends
    // a reply only after something has arrived, so a slow device still gets its full limit.
    const Case cases[] = {
        {"pieces", {"O", "K", "\r\n"}, 30ms},
        {"late", {QByteArray(), "OK\r\n"}, 400ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalTcpPeer peer(inPieces(c.parts, c.gap));
        auto client = connectedClient(peer);
        const TransportResult result = send(*client, QStringLiteral("Q"), false, {.timeout = slowMachineLimit});
        EXPECT_EQ(result.status, ResultStatus::ok) << result.toString().toStdString();
        EXPECT_EQ(result.data, QStringLiteral("OK\r\n"));
    }
}

TEST_F(TcpClientTest, AReplyThatNeverEndsTimesOutWithWhatArrived)
{
    // No gap of the stream, however slow the machine, ends the reply.
    Timings timings = Timings::current();
    timings.replyQuietTcpUdp = 2 * slowMachineLimit;
    Timings::set(timings);
    // An x goes out every 20 ms for as long as the connection lives; the timer is a child of the
    // socket and is destroyed with it.
    LocalTcpPeer peer([](QTcpSocket& socket, const QByteArray&) {
        auto* timer = new QTimer(&socket);
        QObject::connect(timer, &QTimer::timeout, &socket, [&socket] { socket.write("x"); });
        timer->start(20);
    });
    auto client = connectedClient(peer);
    const TransportResult result = send(*client, QStringLiteral("Q"), false, {.timeout = 1s});
    EXPECT_EQ(result.status, ResultStatus::timeout);
    EXPECT_EQ(result.message, QStringLiteral("Response timed out"));
    ASSERT_TRUE(result.data);
    // At one byte every 20 ms about 50 can arrive within the 1 s limit. Two are enough to show
    // that the part received is kept, and leave room for a slow machine.
    EXPECT_THAT(result.data->toStdString(), StartsWith("xx"));
}

TEST_F(TcpClientTest, TrimDropsTheEchoAndTheBlanks)
{
    // The answer is the command's own bytes, then blank, tab, blank, OK, a zero byte and CR LF.
    // The length of 8 is given because the array would otherwise end at the zero byte.
    LocalTcpPeer peer([](QTcpSocket& socket, const QByteArray& chunk) { socket.write(chunk + QByteArray(" \t OK\0\r\n", 8)); });
    auto client = connectedClient(peer);
    EXPECT_EQ(send(*client, QStringLiteral("STATUS"), false, {.trimResponse = true}).data, QStringLiteral("OK"));
    // The peer repeats 53 54 0D 0A before its answer. Without this echo, the blanks, the zero byte
    // and the line end, only 4F 4B is left, which is OK in hex.
    EXPECT_EQ(send(*client, QStringLiteral("53 54"), true, {.trimResponse = true}).data, QStringLiteral("4F 4B"));
    EXPECT_EQ(send(*client, QStringLiteral("STATUS")).data, QStringLiteral("STATUS\r\n \t OK") + QChar(0) + QStringLiteral("\r\n"));
}

TEST_F(TcpClientTest, GarbageBytesAreReplacedOrShownAsHex)
{
    // The literal is split because A is a hex digit and would be taken into the escape before it.
    LocalTcpPeer peer(LocalTcpPeer::answer(QByteArray("\xff\xfe"
                                                      "A\r\n",
        5)));
    auto client = connectedClient(peer);
    // FF and FE never occur in UTF-8, so each turns into one U+FFFD in a text reply, while a hex
    // send shows the bytes as they came.
    EXPECT_EQ(send(*client, QStringLiteral("Q")).data, QString(QChar(0xFFFD)) + QChar(0xFFFD) + QStringLiteral("A\r\n"));
    EXPECT_EQ(send(*client, QStringLiteral("51"), true).data, QStringLiteral("FF FE 41 0D 0A"));
    // Chunks follow the flag of the latest send that waited.
    EXPECT_EQ(log.received.last(), QStringLiteral("FF FE 41 0D 0A"));
}

TEST_F(TcpClientTest, UnsolicitedDataReachesOnlyOnReceived)
{
    LocalTcpPeer peer;
    auto client = connectedClient(peer);
    // A client can be connected before the peer's program has taken the connection, so the peer's
    // socket is awaited before anything is written to it.
    ASSERT_TRUE(waitUntil([&] { return peer.openClients().size() == 1; }));
    peer.openClients().first()->write("HELLO");
    ASSERT_TRUE(waitUntil([&] { return log.receivedText() == QStringLiteral("HELLO"); }));
    peer.setHandler(LocalTcpPeer::answer("OK\r\n"));
    // Only OK comes back: HELLO arrived while no send was waiting and is not kept for the next
    // reply.
    EXPECT_EQ(send(*client, QStringLiteral("Q")).data, QStringLiteral("OK\r\n"));
}

// The log, a trigger and a waiting send share one client: each hears it,
// and a listener that goes away stops hearing without silencing the rest.
TEST_F(TcpClientTest, EveryListenerOfALinkHearsIt)
{
    LocalTcpPeer peer(LocalTcpPeer::echo());
    auto client = connectedClient(peer); // `log` is one listener
    LinkEvents* events = &client->events();
    // Two spies on each signal stand for two listeners of the same kind; if one took the other's
    // place, one of them would stay empty.
    QSignalSpy sentFirst(events, &LinkEvents::sent);
    QSignalSpy sentSecond(events, &LinkEvents::sent);
    QSignalSpy receivedFirst(events, &LinkEvents::received);
    QSignalSpy receivedSecond(events, &LinkEvents::received);
    QSignalSpy endFirst(events, &LinkEvents::disconnected);
    QSignalSpy endSecond(events, &LinkEvents::disconnected);
    int heardByGone = 0;
    {
        // The connection below has this object as its context, so it ends when the object is
        // destroyed at the close of the block.
        QObject gone;
        QObject::connect(events, &LinkEvents::received, &gone, [&heardByGone] { ++heardByGone; });
        EXPECT_EQ(send(*client, QStringLiteral("ONE")).data, QStringLiteral("ONE\r\n"));
        ASSERT_TRUE(waitUntil([&] { return heardByGone > 0; }));
    }
    const int heardBeforeItWent = heardByGone;
    EXPECT_EQ(send(*client, QStringLiteral("TWO")).data, QStringLiteral("TWO\r\n"));
    ASSERT_TRUE(waitUntil([&] { return log.receivedText() == QStringLiteral("ONE\r\nTWO\r\n"); }));
    EXPECT_EQ(heardByGone, heardBeforeItWent);

    for (const QSignalSpy* spy : {&sentFirst, &sentSecond}) {
        ASSERT_EQ(spy->size(), 2);
        EXPECT_EQ(spy->at(1).at(0).toString(), QStringLiteral("TWO\r\n"));
    }
    for (const QSignalSpy* spy : {&receivedFirst, &receivedSecond}) {
        // TCP may cut a reply anywhere, so the chunks are joined before they are compared.
        QString heard;
        for (const QList<QVariant>& chunk : *spy)
            heard += chunk.at(0).toString();
        EXPECT_EQ(heard, QStringLiteral("ONE\r\nTWO\r\n"));
    }
    EXPECT_EQ(log.sent, (QStringList{QStringLiteral("ONE\r\n"), QStringLiteral("TWO\r\n")}));

    // A disconnect asked for by this side is told as well, once to each listener.
    ASSERT_TRUE(runTask(client->disconnect()));
    EXPECT_EQ(endFirst.size(), 1);
    EXPECT_EQ(endSecond.size(), 1);
    EXPECT_EQ(log.disconnects, 1);
}

// Nothing to log in to: the wait is over at once, and sends go on as before.
TEST_F(TcpClientTest, WaitLoginIsOverAtOnce)
{
    LocalTcpPeer peer(LocalTcpPeer::answer("OK\r\n"));
    auto client = connectedClient(peer);
    QCoro::Task<bool> login = client->waitLogin(0ms);
    // Ready before the event loop has turned even once, so the coroutine ran to its end without
    // suspending.
    EXPECT_TRUE(login.isReady());
    EXPECT_EQ(runTask(std::move(login)), std::optional<bool>(true));
    EXPECT_EQ(send(*client, QStringLiteral("Q")).data, QStringLiteral("OK\r\n"));
}

TEST_F(TcpClientTest, TwoSendsTogetherRunOneAfterTheOther)
{
    // The answer comes 60 ms after a command, which keeps the first send under way while the
    // second is started.
    LocalTcpPeer peer(inPieces({QByteArray(), "R\r\n"}, 60ms));
    auto client = connectedClient(peer);
    struct Outcome {
        std::optional<TransportResult> result;
        QByteArray peerHadReceived; // when this result came
    };
    // Shared with the coroutines, which may still be running if the wait below fails and the test
    // returns early.
    auto first = std::make_shared<Outcome>();
    auto second = std::make_shared<Outcome>();
    // Started together; the second must find the first under way.
    const auto runSend = [](TcpClient* c, QString command, const LocalTcpPeer* p, std::shared_ptr<Outcome> out) -> QCoro::Task<> {
        out->result = co_await c->send(command, false);
        out->peerHadReceived = p->received();
    };
    // A QCoro coroutine starts when it is called and runs on though its task is dropped here. The
    // first send is thus already under way when the second is called.
    runSend(client.get(), QStringLiteral("A"), &peer, first);
    runSend(client.get(), QStringLiteral("B"), &peer, second);
    ASSERT_TRUE(waitUntil([&] { return first->result && second->result; }));
    // B was not yet at the peer when the result of A came. A send writes only after the one before
    // it is over, so a reply can't be given to the wrong command.
    EXPECT_EQ(first->peerHadReceived, QByteArray("A\r\n"));
    EXPECT_EQ(second->peerHadReceived, QByteArray("A\r\nB\r\n"));
    EXPECT_EQ(first->result->data, QStringLiteral("R\r\n"));
    EXPECT_EQ(second->result->data, QStringLiteral("R\r\n"));
}

TEST_F(TcpClientTest, SendsWaitingBehindAnotherAreWrittenInTheOrderTheyCame)
{
    // Each command answered 200 ms after it arrived, so the later ones wait.
    LocalTcpPeer peer(inPieces({QByteArray(), "R\r\n"}, 200ms));
    auto client = connectedClient(peer);
    // Everything is passed as a parameter and nothing captured: parameters are copied into the
    // coroutine's frame, while captures stay in the lambda object, which may be gone by the time
    // the coroutine resumes.
    const auto runSend = [](TcpClient* c, QString command, std::shared_ptr<int> done) -> QCoro::Task<> {
        co_await c->send(command, false);
        ++*done;
    };
    auto done = std::make_shared<int>(0);
    const QStringList commands{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")};
    // Started at different points of the waiters' polling step.
    for (qsizetype i = 0; i < commands.size(); ++i) {
        // A starts at 0 ms and E at 52 ms, all of them well within the 200 ms that the first
        // answer takes.
        QTimer::singleShot(std::chrono::milliseconds(13 * i), &peer,
            [c = client.get(), command = commands[i], done, runSend] { runSend(c, command, done); });
    }
    ASSERT_TRUE(waitUntil([&] { return *done == commands.size(); }));
    EXPECT_EQ(peer.received(), QByteArray("A\r\nB\r\nC\r\nD\r\nE\r\n"));
}

TEST_F(TcpClientTest, InteractiveSendsGoBeforeTheBackgroundOnesWaitingAndEachKindKeepsItsOrder)
{
    // Each command answered 100 ms after it arrived, so all but the first wait.
    LocalTcpPeer peer(inPieces({QByteArray(), "R\r\n"}, 100ms));
    auto client = connectedClient(peer);
    const auto runSend = [](TcpClient* c, QString command, SendPriority priority, std::shared_ptr<int> done) -> QCoro::Task<> {
        co_await c->send(command, false, {.priority = priority});
        ++*done;
    };
    auto done = std::make_shared<int>(0);
    struct Queued {
        const char* command;
        SendPriority priority;
    };
    // Q1 finds the link idle and is written at once; the rest queue up behind it. When its reply
    // frees the link, P1 and P2 go first although Q2 came before them, then Q2 and Q3 follow in
    // their own order.
    const Queued queued[] = {
        {"Q1", SendPriority::background},
        {"Q2", SendPriority::background},
        {"P1", SendPriority::interactive},
        {"Q3", SendPriority::background},
        {"P2", SendPriority::interactive},
    };
    for (const Queued& q : queued)
        runSend(client.get(), QString::fromLatin1(q.command), q.priority, done);
    ASSERT_TRUE(waitUntil([&] { return *done == std::ssize(queued); }));
    EXPECT_EQ(peer.received(), QByteArray("Q1\r\nP1\r\nP2\r\nQ2\r\nQ3\r\n"));
}

TEST_F(TcpClientTest, ThousandsOfSendsWaitingOnADeviceThatNeverAnswersAllEndWithTheLink)
{
    LocalTcpPeer peer(LocalTcpPeer::silent());
    auto client = connectedClient(peer);
    const auto runSend = [](TcpClient* c, std::shared_ptr<std::vector<ResultStatus>> out) -> QCoro::Task<> {
        // A limit of 60 s is far more than the test needs, so that the sends are ended by the
        // disconnect and not by their own timeouts.
        const TransportResult result = co_await c->send(QStringLiteral("Q"), false, {.timeout = 60s, .priority = SendPriority::background});
        out->push_back(result.status);
    };
    auto results = std::make_shared<std::vector<ResultStatus>>();
    // Includes the send that is written; the other 2999 wait behind it.
    constexpr int waiting = 3000;
    for (int i = 0; i < waiting; ++i)
        runSend(client.get(), results);
    // The link is cut only once the first command has arrived, so that both kinds are covered: a
    // send waiting for its reply and sends waiting for their turn.
    ASSERT_TRUE(waitUntil([&] { return peer.received() == "Q\r\n"; }));
    runTask(client->disconnect());
    ASSERT_TRUE(waitUntil([&] { return results->size() == waiting; }));
    EXPECT_EQ(std::count(results->begin(), results->end(), ResultStatus::error), waiting);
    // Still a single Q: no waiting send wrote its command while the queue was being ended.
    EXPECT_EQ(peer.received(), QByteArray("Q\r\n"));
}

TEST_F(TcpClientTest, InvalidHexWritesNothing)
{
    LocalTcpPeer peer;
    auto client = connectedClient(peer);
    // G is not a hex digit, so the command is turned down before a byte is written.
    const TransportResult result = send(*client, QStringLiteral("0G"), true);
    EXPECT_EQ(result.status, ResultStatus::error);
    EXPECT_EQ(result.message, QStringLiteral("SocketException: Invalid hex string."));
    EXPECT_TRUE(result.stackTrace);
    // Not an error of the socket: no socket error is told.
    EXPECT_TRUE(log.errors.isEmpty());
    EXPECT_TRUE(log.sent.isEmpty());
    // That nothing arrives can't be waited for, so a stray write is given 50 ms to show up.
    test::processEventsFor(50ms);
    EXPECT_TRUE(peer.received().isEmpty());
}

TEST_F(TcpClientTest, PeerClosingEndsTheLink)
{
    struct Case {
        const char* name;
        QByteArray before;
        ResultStatus status;
        std::optional<QString> data;
        std::optional<QString> message;
    };
    // Bytes received before the close count as the reply and make the send ok. With none there is
    // nothing to give back, and the send is an error without data.
    const Case cases[] = {
        {"after part of a reply", "PART", ResultStatus::ok, QStringLiteral("PART"), std::nullopt},
        {"without a reply", QByteArray(), ResultStatus::error, std::nullopt, QStringLiteral("Socket has been closed")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share the fixture's log, and the first one's disconnect would spoil the count
        // of the second.
        log = {};
        LocalTcpPeer peer([before = c.before](QTcpSocket& socket, const QByteArray&) {
            // Qt closes the connection only after the pending bytes have been written, so PART
            // still reaches the client ahead of the close.
            socket.write(before);
            socket.disconnectFromHost();
        });
        auto client = connectedClient(peer);
        const TransportResult result = send(*client, QStringLiteral("Q"), false, {.timeout = slowMachineLimit});
        EXPECT_EQ(result.status, c.status) << result.toString().toStdString();
        EXPECT_EQ(result.data, c.data);
        EXPECT_EQ(result.message, c.message);
        EXPECT_TRUE(waitUntil([&] { return log.disconnects == 1; }));
        EXPECT_FALSE(client->isConnected());
        // A peer that closes in the ordinary way is told as a disconnect and not as a socket
        // error.
        EXPECT_TRUE(log.errors.isEmpty()) << log.errors.join(QLatin1Char('\n')).toStdString();
        // The client does not connect again by itself: a send on the ended link is answered with
        // an error message of its own.
        EXPECT_EQ(send(*client, QStringLiteral("Q")).message, QStringLiteral("The target is not connected"));
    }
}

TEST_F(TcpClientTest, ARefusedConnectIsAnErrorAndCanBeRetried)
{
    const quint16 port = test::closedTcpPort();
    TcpClient client(Endpoint(QStringLiteral("127.0.0.1"), port));
    const auto refused = runTask(client.connect());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, ResultStatus::error);
    ASSERT_TRUE(refused->message);
    EXPECT_THAT(refused->message->toStdString(), StartsWith("SocketException: Connection refused"));
    // The OS error carries the system's own error number.
    EXPECT_THAT(refused->message->toStdString(),
        HasSubstr(
            QStringLiteral("(OS Error: %1, code = %2)").arg(QString::fromLocal8Bit(std::strerror(ECONNREFUSED))).arg(ECONNREFUSED).toStdString()));
    EXPECT_TRUE(refused->stackTrace);
    EXPECT_FALSE(client.isConnected());

    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, port))
        GTEST_SKIP() << "the port was taken meanwhile";
    const auto retried = runTask(client.connect());
    ASSERT_TRUE(retried);
    EXPECT_EQ(retried->status, ResultStatus::ok) << retried->toString().toStdString();
}

TEST_F(TcpClientTest, AnUnknownHostIsAnError)
{
    // The top-level name .invalid is reserved and never registered, so the lookup has to fail.
    TcpClient client(Endpoint(QStringLiteral("no-such-host.invalid"), 23));
    const auto result = runTask(client.connect());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, ResultStatus::error);
    // Only the start is compared, because the text for a failed lookup depends on the system.
    EXPECT_THAT(result->message.value_or(QString()).toStdString(), StartsWith("SocketException: "));
}

// Adds a listener on which connects stay pending and a limit of 300 ms for one attempt. Tests that
// need the attempt to last until they end it raise that limit themselves.
class TcpConnectLimitTest : public TcpClientTest {
protected:
    void SetUp() override
    {
        // The base goes first, because it stores timings of its own; the change below starts from
        // the current ones and keeps them.
        TcpClientTest::SetUp();
        Timings timings = Timings::current();
        timings.linkConnectAttempt = 300ms;
        Timings::set(timings);
        // Whether the queue fills up depends on the system. Where it did not, connects would
        // succeed and the tests prove nothing, so a skip here keeps their bodies from running.
        if (!listener.isReady())
            GTEST_SKIP() << "the loopback accept queue did not stall";
    }
    test::StalledListener listener;
};

TEST_F(TcpConnectLimitTest, AnAttemptThatNeverEndsTimesOutWithoutMessage)
{
    TcpClient client(Endpoint(QStringLiteral("127.0.0.1"), listener.port()));
    const auto result = runTask(client.connect());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, ResultStatus::timeout);
    // A timed-out attempt has only its status to tell it by, unlike a refused or interrupted one,
    // which brings a message.
    EXPECT_EQ(result->message, std::nullopt);
    EXPECT_GE(result->elapsed, 300ms);
    EXPECT_FALSE(client.isConnected());
}

TEST_F(TcpConnectLimitTest, ASecondConnectWaitsForTheFirst)
{
    TcpClient client(Endpoint(QStringLiteral("127.0.0.1"), listener.port()));
    auto first = std::make_shared<std::optional<ConnectionResult>>();
    const auto runConnect = [](TcpClient* c, std::shared_ptr<std::optional<ConnectionResult>> out) -> QCoro::Task<> { *out = co_await c->connect(); };
    // Runs up to its wait for the connection and then returns, so the connect started below finds
    // this one pending.
    runConnect(&client, first);
    const auto second = runTask(client.connect());
    // The second can end only after the first, so the first result must be there by now although
    // nobody waited for it.
    ASSERT_TRUE(second && *first);
    EXPECT_EQ((*first)->status, ResultStatus::timeout);
    // The second starts its own attempt once the first has ended.
    EXPECT_EQ(second->status, ResultStatus::timeout);
}

TEST_F(TcpConnectLimitTest, DisconnectInterruptsAPendingConnect)
{
    Timings timings = Timings::current();
    // Far longer than the test takes, so that the disconnect ends the attempt and not the limit.
    timings.linkConnectAttempt = 10s;
    Timings::set(timings);
    TcpClient client(Endpoint(QStringLiteral("127.0.0.1"), listener.port()));
    log.attachTo(client);
    auto result = std::make_shared<std::optional<ConnectionResult>>();
    const auto runConnect = [](TcpClient* c, std::shared_ptr<std::optional<ConnectionResult>> out) -> QCoro::Task<> { *out = co_await c->connect(); };
    runConnect(&client, result);
    // Leaves the attempt pending for 50 ms, which is the least time its result has to report
    // below.
    test::processEventsFor(50ms);
    EXPECT_TRUE(runTask(client.disconnect()));
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ((*result)->status, ResultStatus::error);
    EXPECT_EQ((*result)->message, QStringLiteral("ClientException: The connection task was interrupted, to 127.0.0.1:%1.").arg(listener.port()));
    // The attempt's own time, as every connect result reports it.
    EXPECT_GE((*result)->elapsed, 50ms);
    // The end is told once even though the link never came up.
    EXPECT_EQ(log.disconnects, 1);
    EXPECT_FALSE(client.isConnected());
}

// The waiting sends of a destroyed client are a case of the client contract.
TEST_F(TcpConnectLimitTest, DestroyingTheClientEndsItsPendingConnect)
{
    Timings timings = Timings::current();
    timings.linkConnectAttempt = 10s;
    Timings::set(timings);
    auto connecting = std::make_unique<TcpClient>(Endpoint(QStringLiteral("127.0.0.1"), listener.port()));
    log.attachTo(*connecting);
    auto connectResult = std::make_shared<std::optional<ConnectionResult>>();
    const auto runConnect = [](TcpClient* c, std::shared_ptr<std::optional<ConnectionResult>> out) -> QCoro::Task<> { *out = co_await c->connect(); };
    runConnect(connecting.get(), connectResult);
    test::processEventsFor(50ms);
    // The connect coroutine is suspended at this moment. It has to be resumed with an error, or
    // whoever awaits it would wait forever.
    connecting.reset();
    ASSERT_TRUE(waitUntil([&] { return connectResult->has_value(); }));
    EXPECT_EQ((*connectResult)->status, ResultStatus::error);
    EXPECT_EQ(log.disconnects, 0); // a destroyed client calls nobody
}

} // namespace
} // namespace panel
