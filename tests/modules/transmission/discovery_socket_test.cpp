#include "panel_app/modules/transmission/discovery_socket.h"

#include "support/wait.h"

#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <thread>

namespace panel::test {
namespace {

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

} // namespace
} // namespace panel::test
