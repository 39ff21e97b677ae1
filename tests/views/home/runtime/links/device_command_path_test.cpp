/*
 * Sends commands to devices through the runtime's DeviceLinks and checks each result from several
 * sides: the outcome returned, the bytes a local peer received, the failure notices, the log and
 * the pool of kept clients. The fixture first opens a configuration in the runtime, then looks a
 * device up by its uuid and runs the send to its end. Clients stay in the pool between sends, so
 * connection counts and pool sizes show whether a link was reused, replaced or dropped. The last
 * tests use the pool by itself, with clients that are never connected.
 */
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/modules/transmission/link_exchange.h"
#include "panel_app/modules/transmission/link_read_budget.h"
#include "panel_app/utils/logger/outside_text.h"
#include "panel_app/views/home/runtime/button_log_text.h"
#include "panel_app/views/home/runtime/links/device_client_pool.h"
#include "panel_app/views/home/runtime/links/device_command_path.h"
#include "panel_app/views/home/runtime/links/device_links.h"
#include "panel_app/views/home/runtime/links/link_clients.h"

#include "modules/transmission/link_test_support.h"
#include "support/local_peers.h"
#include "support/slow_peer_timings.h"
#include "support/telnet_server.h"
#include "views/home/runtime/runtime_test.h"

#include <QFile>
#include <QRegularExpression>

namespace panel {
namespace {

using test::LocalTcpPeer;
using test::runTask;
using test::waitUntil;
using namespace std::chrono_literals;

class HomeCommandPathTest : public test::RuntimeTest {
protected:
    // Runs one command to its end and returns its outcome. A task that gives no value fails the
    // test but still yields a failed outcome, so callers can read the result without checking it
    // first.
    CommandOutcome send(const QString& uuid, const QString& command, bool waitResponse = true)
    {
        DeviceLinks& links = runtime->links();
        const DeviceCommandRequest request{.tag = ButtonLogText::commandTag(m_button, QStringLiteral("probe")),
            .command = command,
            .waitResponse = waitResponse};
        auto outcome = runTask(links.send(uuid, request));
        EXPECT_TRUE(outcome.has_value());
        return outcome.value_or(CommandOutcome{.failed = true});
    }

    // A Telnet device of the fake shell, opened as the only device "sw".
    void openTelnet(const test::TelnetServer& server, const QString& password)
    {
        TouchDevice telnet = device(QStringLiteral("sw"), Protocol::telnet, server.port());
        telnet.username = QStringLiteral("admin");
        telnet.password = password;
        open({telnet});
        // A telnetd login and answer on a busy machine can take longer than the fixture's short limit.
        test::giveSlowPeersTime();
        // Read only after the call above, because the whole struct is written back: a copy taken
        // earlier would undo any timing that call had changed.
        Timings timings = Timings::current();
        timings.replyLimit = test::slowMachineLimit;
        Timings::set(timings);
    }

    SetOnlyTouchButton m_button;
};

// GTEST_SKIP returns from the function it stands in, so this belongs in the test body; inside a
// helper it would leave the helper and the test would run on.
#define REQUIRE_SERVER(server)                                                                                                                       \
    if (!(server).isRunning())                                                                                                                       \
    GTEST_SKIP() << "telnet server: " << (server).errorText().toStdString()

TEST_F(HomeCommandPathTest, EveryFailureShowsItsToastAndTheClientRulesHold)
{
    // Takes the connection but never answers, so a send to it can fail only while waiting for the
    // reply, not while connecting.
    LocalTcpPeer silent(LocalTcpPeer::silent());
    const quint16 closed = test::closedTcpPort();
    struct Case {
        const char* label;
        TouchDevice device;
        QString uuid;
        QString toast;
        // Clients left in the pool after the failure. Only the device that connected and then
        // stayed mute keeps its client; a failure before or during connecting leaves none.
        qsizetype poolSize;
    };
    const Case cases[] = {
        {"unknown device", device(QStringLiteral("a"), Protocol::tcp, silent.port()), QStringLiteral("missing"),
            QStringLiteral("Can't send message to an unknown device."), 0},
        {"three-number address", device(QStringLiteral("b"), Protocol::tcp, silent.port(), QStringLiteral("127.0.1")), QStringLiteral("b"),
            QStringLiteral("Can't send message to target device, the address is empty or invalid."), 0},
        {"refused connection", device(QStringLiteral("c"), Protocol::tcp, closed), QStringLiteral("c"),
            QStringLiteral("Failed to connect to 127.0.0.1:%1").arg(closed), 0},
        {"no reply in time", device(QStringLiteral("d"), Protocol::tcp, silent.port()), QStringLiteral("d"),
            QStringLiteral("Failed to send message to 127.0.0.1:%1").arg(silent.port()), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Empties the pool of the previous case's client, so that the size checked below counts
        // this case alone.
        runTask(runtime->releaseAll());
        open({c.device});
        clearNotices();
        const CommandOutcome outcome = send(c.uuid, QStringLiteral("PING"));
        EXPECT_TRUE(outcome.failed);
        EXPECT_FALSE(outcome.reply);
        // Waits for the notice instead of reading it at once, since it need not have arrived when
        // the send returns. The text is then compared as a whole list, which also rules out a
        // second notice.
        ASSERT_TRUE(waitUntil([&] { return noticeCount() == 1; }));
        EXPECT_EQ(noticeTexts(), QStringList{c.toast});
        EXPECT_EQ(runtime->links().deviceClients()->size(), c.poolSize);
    }
    EXPECT_TRUE(loggedContaining(QStringLiteral(" Invalid address: 127.0.1:%1.").arg(silent.port()), LogLevel::error));
}

TEST_F(HomeCommandPathTest, ReplyComesBackAndAnEditedDeviceGetsANewClient)
{
    LocalTcpPeer first(LocalTcpPeer::answer("OK"));
    LocalTcpPeer second(LocalTcpPeer::answer("YES"));
    const auto config = open({device(QStringLiteral("tv"), Protocol::tcp, first.port())});

    EXPECT_EQ(send(QStringLiteral("tv"), QStringLiteral("POWER")).reply, QStringLiteral("OK"));
    // The command goes out with CR LF added: "POWER" reaches the peer as seven bytes.
    EXPECT_EQ(first.received(), "POWER\r\n");
    EXPECT_EQ(send(QStringLiteral("tv"), QStringLiteral("VOL")).reply, QStringLiteral("OK"));
    // Two commands over one connection: the second send found the first one's client in the pool.
    EXPECT_EQ(first.connectionCount(), 1);

    // Edited in place, as the device editor does.
    config->devices.find(QStringLiteral("tv"))->port = second.port();
    // The uuid is unchanged but the port is not, so the pool must not hand out the client of the
    // old port. An answer of "YES" can come only from the second peer.
    EXPECT_EQ(send(QStringLiteral("tv"), QStringLiteral("POWER")).reply, QStringLiteral("YES"));
    EXPECT_EQ(second.received(), "POWER\r\n");
    // The client of the old settings is not removed by the edit; it stays beside the new one until
    // everything is released.
    EXPECT_EQ(runtime->links().deviceClients()->size(), 2);
    EXPECT_EQ(noticeCount(), 0);

    runTask(runtime->releaseAll());
    EXPECT_TRUE(runtime->links().deviceClients()->isEmpty());
}

TEST_F(HomeCommandPathTest, EditModeDisconnectsKeptClientsThatReconnectLater)
{
    LocalTcpPeer peer(LocalTcpPeer::answer("OK"));
    const auto config = open({device(QStringLiteral("tv"), Protocol::tcp, peer.port())});
    send(QStringLiteral("tv"), QStringLiteral("A"));
    // Holding the client here keeps the object alive, so finding the same pointer at the end
    // proves that it was reused and not built anew.
    const std::shared_ptr<IClient> client = runtime->links().deviceClients()->find(config->devices.find(QStringLiteral("tv"))[0]);
    ASSERT_TRUE(client);

    runtime->setEditable(true);
    runtime->followEditMode();
    EXPECT_TRUE(waitUntil([&] { return !client->isConnected(); }));
    // Edit mode closes the connection but leaves the client in the pool, ready for the next send.
    EXPECT_EQ(runtime->links().deviceClients()->size(), 1);

    runtime->setEditable(false);
    runtime->followEditMode();
    EXPECT_EQ(send(QStringLiteral("tv"), QStringLiteral("B")).reply, QStringLiteral("OK"));
    // One connection before edit mode and one after it, both made by the same client.
    EXPECT_EQ(peer.connectionCount(), 2);
    EXPECT_EQ(runtime->links().deviceClients()->find(config->devices.find(QStringLiteral("tv"))[0]), client);
}

TEST_F(HomeCommandPathTest, ADeviceThatStreamsLeavesShortLinesInTheLogAndLosesItsLink)
{
    const QByteArray chunk(256 * 1024, 'z');
    // 16 chunks of 256 KiB, so each command received sets off 4 MiB, far more than the test lets
    // the link read.
    constexpr qint64 streamed = 16 * 256 * 1024;
    LocalTcpPeer streaming([&](QTcpSocket& client, const QByteArray&) {
        for (qint64 sent = 0; sent < streamed; sent += chunk.size())
            client.write(chunk);
    });
    open({device(QStringLiteral("tv"), Protocol::tcp, streaming.port())});
    // Past the reply limit the send fails; the stream goes on arriving.
    EXPECT_TRUE(send(QStringLiteral("tv"), QStringLiteral("PLAY")).failed);
    // Past its read budget for seconds on end, the link is closed; the client stays for the next command.
    const std::shared_ptr<IClient> client = runtime->links().deviceClients()->snapshot().value(0);
    // An empty snapshot gives a null pointer from value(0), which stops the test here before the
    // wait below would use it.
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !client->isConnected(); }));
    EXPECT_EQ(runtime->links().deviceClients()->size(), 1);

    // Each read is logged, of its text at most the cap, with the bytes left
    // out counted; reads of the same size make one line and its repeats' count.
    const QRegularExpression read(QStringLiteral("\\[Read\\] (z*)(… \\((\\d+) bytes left out\\))?$"));
    // The count is written as a number or as the word "once", so group 1 holds the digits and
    // group 2 is filled only for the word.
    const QRegularExpression repeated(QStringLiteral("\\] Last message repeated (\\d+) times\\.$|\\] Last message repeated (once)\\.$"));
    // Lines still waiting to be written would be missing from the file and make the sum below too
    // small.
    LogFactory::flush();
    QFile file(*LogFactory::logFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    qint64 accounted = 0;
    // Size of the read that a following repeat line refers to. Any other line sets it back to 0,
    // so repeats of unrelated messages add nothing.
    qint64 last = 0;
    for (const QString& line : lines) {
        if (const QRegularExpressionMatch match = read.match(line); match.hasMatch()) {
            // The size of a read is the text shown plus the bytes left out. With 100 letters shown
            // and 900 left out it is 1000, and a following "repeated 3 times" adds 3000 more.
            // Counting characters is enough for the shown part, as each z is one byte.
            last = match.capturedLength(1) + match.captured(3).toLongLong();
            accounted += last;
        } else if (const QRegularExpressionMatch again = repeated.match(line); again.hasMatch()) {
            accounted += last * (again.captured(2).isEmpty() ? again.captured(1).toLongLong() : 1);
        } else {
            last = 0;
        }
    }
    // What was read is the reply's bound and the link's budget, not the stream.
    using detail::LinkReadBudget;
    EXPECT_GT(accounted, 0);
    // Upper bound of what the link may have taken in: one reply of the largest size, 64 KiB on
    // top, and a full budget for each window it may overrun before it is closed.
    EXPECT_LE(accounted, detail::maxReplySize + 64 * 1024 + LinkReadBudget::bytesPerWindow * LinkReadBudget::windowsOverBeforeClose);
    // The cap applies to the logged text of a read; the 200 bytes leave room for the rest of the
    // line, such as its prefix and the note on what was left out.
    for (const QString& line : lines)
        EXPECT_LE(line.toUtf8().size(), OutsideText::maxLoggedBytes + 200);
    EXPECT_LE(LogFactory::memoryOutput()->bufferedBytes(), NotifiableMemoryOutput::defaultMaxBytes);

    // The next command connects it again.
    send(QStringLiteral("tv"), QStringLiteral("PLAY"));
    // The outcome of this send is not looked at, since the peer answers with the same flood; only
    // the new connection matters.
    EXPECT_EQ(streaming.connectionCount(), 2);
}

TEST_F(HomeCommandPathTest, TelnetCommandsWaitForTheLogin)
{
    test::TelnetServer server;
    REQUIRE_SERVER(server);
    openTelnet(server, QStringLiteral("secret"));

    // The first send also connects and logs in. The reply is compared exactly, so a prompt or
    // login text left in front of it would fail the test.
    EXPECT_EQ(send(QStringLiteral("sw"), QStringLiteral("status")).reply, QStringLiteral("reply:status"));
    EXPECT_EQ(send(QStringLiteral("sw"), QStringLiteral("power")).reply, QStringLiteral("reply:power"));
    EXPECT_TRUE(loggedContaining(QStringLiteral(" Connected to `127.0.0.1:%1`.").arg(server.port())));
    EXPECT_EQ(noticeCount(), 0);
}

TEST_F(HomeCommandPathTest, ARefusedTelnetLoginDropsTheClient)
{
    test::TelnetServer server;
    REQUIRE_SERVER(server);
    openTelnet(server, QStringLiteral("wrong"));

    EXPECT_TRUE(send(QStringLiteral("sw"), QStringLiteral("status")).failed);
    ASSERT_TRUE(waitUntil([&] { return noticeCount() == 1; }));
    EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral("Failed to log in to 127.0.0.1:%1").arg(server.port())});
    // Unlike a device that merely fails to reply in time, one that refuses the login loses its
    // client.
    EXPECT_TRUE(runtime->links().deviceClients()->isEmpty());
    EXPECT_TRUE(loggedContaining(QStringLiteral(" Failed to login in to `127.0.0.1:%1`.").arg(server.port()), LogLevel::error));
}

// UDP gives no sign of delivery, so a missing reply is no failure here, although the command asked
// to wait for one. The same silence over TCP fails and shows a notice.
TEST_F(HomeCommandPathTest, UdpSilenceStillCountsAsSent)
{
    test::LocalUdpPeer peer(test::LocalUdpPeer::silent());
    open({device(QStringLiteral("amp"), Protocol::udp, peer.port())});
    const CommandOutcome outcome = send(QStringLiteral("amp"), QStringLiteral("MUTE"));
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(peer.received().size(), 1);
    EXPECT_EQ(noticeCount(), 0);
}

TEST_F(HomeCommandPathTest, AnEmptyMatrixReplyEndsTheSequenceThroughTheGuardOnly)
{
    // The reply is three blanks, not nothing: it arrives in time, yet counts as empty for a
    // matrix.
    LocalTcpPeer matrix(LocalTcpPeer::answer("   "));
    LocalTcpPeer next(LocalTcpPeer::answer("OK"));
    TouchDevice switcher = device(QStringLiteral("mx"), Protocol::tcp, matrix.port());
    switcher.category = DeviceCategory::matrix;
    // Devices and commands pair up by position, so "AFTER" would go to the second device if the
    // sequence went on past the matrix.
    auto button = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{
        .name = QStringLiteral("Route"),
        .devices = {QStringLiteral("mx"), QStringLiteral("next")},
        .commands = {QStringLiteral("SET 1"), QStringLiteral("AFTER")},
    });
    const auto cell = element(button);
    open({switcher, device(QStringLiteral("next"), Protocol::tcp, next.port())}, {page({cell})});

    // Pressed through the runtime and not sent directly, since the error has to travel out of the
    // button's sequence to the handler that logs it.
    runtime->press(button);
    ASSERT_TRUE(waitUntil([] { return test::findLogged(QStringLiteral("Uncaught Error!"), LogLevel::error).has_value(); }));
    const OutputEvent event = *test::findLogged(QStringLiteral("Uncaught Error!"), LogLevel::error);
    EXPECT_TRUE(event.lines.join(QLatin1Char('\n')).contains(QStringLiteral("(SetOnlyTouchButton | Route)] Matrix Get response is empty.")));
    // That nothing more is sent cannot be waited for, so a command that wrongly follows gets 300
    // ms to show up.
    test::processEventsFor(300ms);
    EXPECT_EQ(matrix.received(), "SET 1\r\n");
    EXPECT_TRUE(next.received().isEmpty());
    EXPECT_EQ(noticeCount(), 0);
}

TEST_F(HomeCommandPathTest, AMatrixUnbindSentWithoutWaitingIsNoError)
{
    LocalTcpPeer matrix(LocalTcpPeer::silent());
    TouchDevice switcher = device(QStringLiteral("mx"), Protocol::tcp, matrix.port());
    switcher.category = DeviceCategory::matrix;
    open({switcher});
    // Without waiting for a response there is no reply to judge, so the empty-reply error of a
    // matrix must not arise.
    const CommandOutcome outcome = send(QStringLiteral("mx"), QStringLiteral("CLEAR"), false);
    EXPECT_FALSE(outcome.failed);
    EXPECT_TRUE(waitUntil([&] { return matrix.received() == "CLEAR\r\n"; }));
    EXPECT_FALSE(logged(QStringLiteral("Uncaught Error!")));
}

TEST(DeviceClientPoolTest, AFailedCommandRemovesOnlyItsOwnClient)
{
    DeviceClientPool pool;
    const TouchDevice tv({.name = QStringLiteral("tv"), .uuid = QStringLiteral("tv"), .ip = QStringLiteral("127.0.0.1"), .port = 1});
    // Both clients are made from the same device, so they share its place in the pool and only the
    // pointer tells them apart. A late failure of a replaced client must not throw out its
    // successor.
    const auto stale = LinkClients::forDevice(tv);
    const auto fresh = LinkClients::forDevice(tv);
    pool.put(tv, fresh, QStringLiteral("127.0.0.1:1"));
    EXPECT_FALSE(pool.removeIfSame(tv, stale.get()));
    EXPECT_EQ(pool.find(tv), fresh);
    // Its endpoint text as it joined, for every send through it.
    ASSERT_TRUE(pool.endpointOf(tv));
    EXPECT_EQ(*pool.endpointOf(tv), QStringLiteral("127.0.0.1:1"));
    EXPECT_TRUE(pool.removeIfSame(tv, fresh.get()));
    EXPECT_TRUE(pool.isEmpty());
}

TEST(DeviceClientPoolTest, EachClientItHoldsTakesItsFirstLogTurnOnce)
{
    DeviceClientPool pool;
    const TouchDevice tv({.name = QStringLiteral("tv"), .uuid = QStringLiteral("tv"), .ip = QStringLiteral("127.0.0.1"), .port = 1});
    auto first = LinkClients::forDevice(tv);
    // A client the pool does not hold gets no turn, and asking too early does not use up the turn
    // it gets once it is put in.
    EXPECT_FALSE(pool.firstLogTurn(tv, first.get()));
    pool.put(tv, first, QStringLiteral("127.0.0.1:1"));
    EXPECT_TRUE(pool.firstLogTurn(tv, first.get()));
    EXPECT_FALSE(pool.firstLogTurn(tv, first.get()));
    // A client that takes a dead one's place, at its address or not, starts afresh.
    pool.removeIfSame(tv, first.get());
    // Frees the old client, so the next one may be allocated at the same address. A turn
    // remembered by address alone would then be refused to the new client.
    first.reset();
    const auto second = LinkClients::forDevice(tv);
    pool.put(tv, second, QStringLiteral("127.0.0.1:1"));
    EXPECT_TRUE(pool.firstLogTurn(tv, second.get()));
    const auto third = LinkClients::forDevice(tv);
    pool.put(tv, third, QStringLiteral("127.0.0.1:1"));
    // The third client took the place without a removal first; the second is no longer held and
    // has no turn left.
    EXPECT_FALSE(pool.firstLogTurn(tv, second.get()));
    EXPECT_TRUE(pool.firstLogTurn(tv, third.get()));
}

} // namespace
} // namespace panel
