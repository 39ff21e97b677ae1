#include "panel_app/modules/transmission/discovery_socket.h"

#include "support/wait.h"

#include <QNetworkProxy>
#include <QTcpServer>
#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace panel::test {
namespace {

// A proxy of the system's settings (here one that refuses every
// connection) never stands between discovery and its network.
TEST(DiscoverySocketTest, TheSocketListensStraightOnItsNetworkWhateverTheSystemProxy)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QByteArray proxy = "socks5://127.0.0.1:" + QByteArray::number(closed.serverPort());
    closed.close();
    // The tests after this one see the settings as they were.
    struct ProxySetting {
        QByteArray before = qgetenv("http_proxy");
        ~ProxySetting()
        {
            if (before.isNull())
                qunsetenv("http_proxy");
            else
                qputenv("http_proxy", before);
        }
    } kept;
    qputenv("http_proxy", proxy);
    QStringList handed;
    QString error;
    auto socket = DiscoveryProtocol::openDatagramSocket(
        0, QStringLiteral("test "), [&](const QString& text, const QString&) { handed << text; }, &error);
    ASSERT_TRUE(socket) << error.toStdString();
    QUdpSocket sender;
    sender.setProxy(QNetworkProxy::NoProxy);
    ASSERT_EQ(sender.writeDatagram("search", QHostAddress::LocalHost, socket->localPort()), 6);
    ASSERT_TRUE(waitUntil([&] { return !handed.isEmpty(); }));
    EXPECT_EQ(handed, QStringList{QStringLiteral("search")});
}

// A burst (every panel of a site answering at once) is handed on over
// several turns, all of it, in the order it came: here each datagram's
// handling outlasts a turn's share.
TEST(DiscoverySocketTest, ABurstIsHandedOnOverSeveralTurns)
{
    QStringList handed;
    qsizetype beforeTheNextTurn = -1;
    QString error;
    auto socket = DiscoveryProtocol::openDatagramSocket(
        0, QStringLiteral("test "),
        [&](const QString& text, const QString&) {
            if (handed.isEmpty())
                QTimer::singleShot(0, [&] { beforeTheNextTurn = handed.size(); });
            handed << text;
            std::this_thread::sleep_for(2 * DiscoveryProtocol::handingPerTurn);
        },
        &error);
    ASSERT_TRUE(socket) << error.toStdString();

    // Sent before the event loop turns: the burst waits in the socket's buffer.
    QUdpSocket sender;
    QStringList sent;
    for (int i = 0; i < 8; ++i) {
        sent << QStringLiteral("answer %1").arg(i);
        ASSERT_EQ(sender.writeDatagram(sent.last().toUtf8(), QHostAddress::LocalHost, socket->localPort()), sent.last().size());
    }
    ASSERT_TRUE(waitUntil([&] { return handed.size() == sent.size() && beforeTheNextTurn >= 0; })) << handed.size();
    EXPECT_GT(beforeTheNextTurn, 0);
    EXPECT_LT(beforeTheNextTurn, sent.size());
    EXPECT_EQ(handed, sent);
}

// A sender that never stops (a flood, a broken panel) faster than its
// datagrams are handled: the event loop still turns, a burst long left
// waiting included.
TEST(DiscoverySocketTest, AnEndlessFloodLeavesTheEventLoopItsTurns)
{
    QString error;
    auto socket = DiscoveryProtocol::openDatagramSocket(
        0, QStringLiteral("test "), [](const QString&, const QString&) { std::this_thread::sleep_for(std::chrono::microseconds(200)); }, &error);
    ASSERT_TRUE(socket) << error.toStdString();
    const quint16 port = socket->localPort();

    std::atomic<bool> stop = false;
    std::atomic<bool> gaveUp = false;
    std::thread flood([&] {
        QUdpSocket sender;
        const auto until = std::chrono::steady_clock::now() + slowMachineLimit;
        while (!stop) {
            sender.writeDatagram(QByteArrayLiteral("answer"), QHostAddress::LocalHost, port);
            if (std::chrono::steady_clock::now() > until) {
                gaveUp = true;
                return;
            }
        }
    });
    // Past the wait after which a burst is handed on whole, turns still come.
    int turns = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++turns; });
    beat.start(2 * DiscoveryProtocol::burstWaitsAtMost);
    const bool turned = waitUntil([&] { return turns >= 5 || gaveUp; });
    stop = true;
    flood.join();
    EXPECT_TRUE(turned && !gaveUp) << turns;
}

} // namespace
} // namespace panel::test
