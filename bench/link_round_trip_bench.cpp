// A command's round trip through the TCP and UDP clients against the same
// exchange on a raw, signal-driven socket, with the device peer on the same
// event loop. The clients poll for the end of a reply but also wake on each
// arriving chunk, so a fast device is answered about as fast as raw.
#include "bench/ratio.h"

#include "panel_app/modules/transmission/tcp_client.h"
#include "panel_app/modules/transmission/udp_client.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

namespace {

// Answers every line it receives with "OK" and CR LF.
class LineAnsweringPeer : public QObject {
public:
    LineAnsweringPeer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    const QByteArray bytes = socket->readAll();
                    for (qsizetype i = 0, n = bytes.count("\r\n"); i < n; ++i)
                        socket->write("OK\r\n");
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

// Answers every datagram with "OK" and CR LF.
class DatagramAnsweringPeer : public QObject {
public:
    DatagramAnsweringPeer()
    {
        m_socket.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
            while (m_socket.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = m_socket.receiveDatagram();
                m_socket.writeDatagram("OK\r\n", datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
            }
        });
    }
    quint16 port() const { return m_socket.localPort(); }

private:
    QUdpSocket m_socket;
};

void BM_TcpClientRoundTrip(benchmark::State& state)
{
    LineAnsweringPeer peer;
    panel::TcpClient client(panel::Endpoint(QStringLiteral("127.0.0.1"), peer.port()));
    if (!QCoro::waitFor(client.connect()).isOk()) {
        state.SkipWithError("connect failed");
        return;
    }
    QCoro::waitFor(client.send(QStringLiteral("PING"), false)); // warm-up
    for (auto _ : state) {
        const panel::TransportResult result = QCoro::waitFor(client.send(QStringLiteral("PING"), false));
        if (result.data != QStringLiteral("OK\r\n")) {
            state.SkipWithError("unexpected reply");
            break;
        }
    }
    QCoro::waitFor(client.disconnect());
}
BENCHMARK(BM_TcpClientRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_RawTcpRoundTrip(benchmark::State& state)
{
    LineAnsweringPeer peer;
    QTcpSocket socket;
    QEventLoop loop;
    QByteArray reply;
    QObject::connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
        reply += socket.readAll();
        if (reply.endsWith("\r\n"))
            loop.quit();
    });
    socket.connectToHost(QHostAddress::LocalHost, peer.port());
    loop.exec();
    const auto roundTrip = [&] {
        reply.clear();
        socket.write("PING\r\n");
        loop.exec();
    };
    roundTrip(); // warm-up
    for (auto _ : state) {
        roundTrip();
        if (reply != "OK\r\n") {
            state.SkipWithError("unexpected reply");
            break;
        }
    }
}
BENCHMARK(BM_RawTcpRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_UdpClientRoundTrip(benchmark::State& state)
{
    DatagramAnsweringPeer peer;
    panel::UdpClient client(panel::Endpoint(QStringLiteral("127.0.0.1"), peer.port()));
    if (!QCoro::waitFor(client.connect()).isOk()) {
        state.SkipWithError("connect failed");
        return;
    }
    QCoro::waitFor(client.send(QStringLiteral("PING"), false)); // warm-up
    for (auto _ : state) {
        const panel::TransportResult result = QCoro::waitFor(client.send(QStringLiteral("PING"), false));
        if (result.data != QStringLiteral("OK\r\n")) {
            state.SkipWithError("unexpected reply");
            break;
        }
    }
    QCoro::waitFor(client.disconnect());
}
BENCHMARK(BM_UdpClientRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_RawUdpRoundTrip(benchmark::State& state)
{
    DatagramAnsweringPeer peer;
    QUdpSocket socket;
    socket.bind(QHostAddress::AnyIPv4, 0);
    QEventLoop loop;
    QByteArray reply;
    QObject::connect(&socket, &QUdpSocket::readyRead, &loop, [&] {
        while (socket.hasPendingDatagrams())
            reply += socket.receiveDatagram().data();
        if (reply.endsWith("\r\n"))
            loop.quit();
    });
    const auto roundTrip = [&] {
        reply.clear();
        socket.writeDatagram("PING", QHostAddress::LocalHost, peer.port());
        loop.exec();
    };
    roundTrip(); // warm-up
    for (auto _ : state) {
        roundTrip();
        if (reply != "OK\r\n") {
            state.SkipWithError("unexpected reply");
            break;
        }
    }
}
BENCHMARK(BM_RawUdpRoundTrip)->Unit(benchmark::kMicrosecond);

const panel::bench::RegisterRatio tcpRatio({"tcp_round_trip", "BM_TcpClientRoundTrip", "BM_RawTcpRoundTrip", 1.2});
const panel::bench::RegisterRatio udpRatio({"udp_round_trip", "BM_UdpClientRoundTrip", "BM_RawUdpRoundTrip", 1.2});

} // namespace
