// Checks of the test harness itself: the peers later tests rely on.
#include "support/app_test.h"
#include "support/local_peers.h"
#include "support/telnet_server.h"
#include "support/wait.h"

#include <QApplication>
#include <QScreen>
#include <QStringList>

#include <gtest/gtest-spi.h>

namespace panel::test {
namespace {

using HarnessTest = AppTest;

TEST(QtPrintersTest, TextsAndBytesPrintAsWhatTheyHold)
{
    EXPECT_EQ(testing::PrintToString(QStringLiteral("rt")), "\"rt\"");
    // The control bytes come out as escapes, so a missing or doubled line ending can be seen in a
    // failure message.
    EXPECT_EQ(testing::PrintToString(QByteArray("OK\r\n")), "\"OK\\r\\n\"");
    EXPECT_EQ(testing::PrintToString(QStringList{QStringLiteral("a"), QStringLiteral("b")}), "{ \"a\", \"b\" }");
}

TEST(QtPrintersTest, AFailingComparisonShowsTheTexts)
{
    // The macro catches the failure of the inner comparison and passes only if exactly one
    // non-fatal failure arose and its message holds the given text, so these unequal pairs leave
    // the test green.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("POWER ON"), QStringLiteral("POWER OFF")), "Which is: \"POWER OFF\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QByteArray("ON\r\n"), QByteArray("OFF")), "Which is: \"ON\\r\\n\"");
}

TEST_F(HarnessTest, OffscreenScreenIs1920By1080)
{
    // Asserted, not expected: the next line dereferences the screen.
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
}

TEST_F(HarnessTest, TcpAndUdpPeersAnswerOnLoopback)
{
    LocalTcpPeer tcp(LocalTcpPeer::answer("OK\r\n"));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, tcp.port());
    ASSERT_TRUE(waitUntil([&] { return client.state() == QAbstractSocket::ConnectedState; }));
    client.write("PING");
    // Four bytes are the whole of "OK\r\n"; waiting for fewer could read half a reply.
    ASSERT_TRUE(waitUntil([&] { return client.bytesAvailable() >= 4; }));
    EXPECT_EQ(client.readAll(), QByteArray("OK\r\n"));
    // No wait is needed here: the peer stores a chunk before it calls the handler that answers it.
    EXPECT_EQ(tcp.received(), QByteArray("PING"));

    LocalUdpPeer udp;
    QUdpSocket sender;
    // Port 0 lets the system choose. The peer's default handler echoes to the sender's address and
    // port, so the reply lands in this same socket.
    ASSERT_TRUE(sender.bind(QHostAddress::LocalHost, 0));
    sender.writeDatagram("hello", QHostAddress::LocalHost, udp.port());
    ASSERT_TRUE(waitUntil([&] { return sender.hasPendingDatagrams(); }));
    EXPECT_EQ(sender.receiveDatagram().data(), QByteArray("hello"));
}

TEST_F(HarnessTest, TelnetServerRunsTheFakeShell)
{
    TelnetServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(waitUntil([&] { return client.state() == QAbstractSocket::ConnectedState; }));
    QByteArray seen;
    // Gathers into `seen` across calls, since a prompt may arrive split over several reads.
    const auto readUntil = [&](const QByteArray& text) {
        return waitUntil([&] {
            seen += client.readAll();
            return seen.contains(text);
        });
    };
    // The server opens with option negotiation; the text follows it.
    ASSERT_TRUE(readUntil("login: ")) << seen.toStdString();
    client.write("admin\r\n");
    ASSERT_TRUE(readUntil("Password: ")) << seen.toStdString();
    client.write("secret\r\n");
    ASSERT_TRUE(readUntil("~ $ ")) << seen.toStdString();
    // `seen` still holds everything since the connection opened, so this check that the password
    // isn't echoed has to come before the clear.
    EXPECT_FALSE(seen.contains("secret"));
    seen.clear();
    client.write("status\r\n");
    ASSERT_TRUE(readUntil("reply:status")) << seen.toStdString();
}

TEST_F(HarnessTest, TelnetServerRefusesAWrongPassword)
{
    TelnetServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.port());
    QByteArray seen;
    // No separate wait for the connection: until it stands, reading gives nothing and the
    // condition is simply tried again.
    ASSERT_TRUE(waitUntil([&] {
        seen += client.readAll();
        return seen.contains("login: ");
    }));
    client.write("admin\r\n");
    ASSERT_TRUE(waitUntil([&] {
        seen += client.readAll();
        return seen.contains("Password: ");
    }));
    client.write("wrong\r\n");
    ASSERT_TRUE(waitUntil([&] {
        seen += client.readAll();
        return seen.contains("Login incorrect");
    }));
    // The hang-up can arrive after the text that explains it, so it gets a wait of its own.
    EXPECT_TRUE(waitUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
}

// Runs only inside the network namespace wrapper.
TEST(HarnessNetns, BroadcastStaysOnLoopbackInsideTheNamespace)
{
    // GTEST_SKIP returns from the test, so without the variable no port is bound and nothing is
    // broadcast.
    if (!qEnvironmentVariableIsSet("VELMORA_TEST_NETNS"))
        GTEST_SKIP() << "needs the network namespace wrapper";
    QUdpSocket receiver;
    ASSERT_TRUE(receiver.bind(QHostAddress::AnyIPv4, 48060, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    QUdpSocket sender;
    ASSERT_TRUE(sender.bind(QHostAddress::AnyIPv4, 0));
    // writeDatagram gives the bytes sent, 6 for "search", or -1 on failure; asserting it stops a
    // failed send from showing up only as a timeout below.
    ASSERT_EQ(sender.writeDatagram("search", QHostAddress::Broadcast, 48060), 6) << sender.errorString().toStdString();
    ASSERT_TRUE(waitUntil([&] { return receiver.hasPendingDatagrams(); }));
    EXPECT_EQ(receiver.receiveDatagram().data(), QByteArray("search"));
}

} // namespace
} // namespace panel::test
