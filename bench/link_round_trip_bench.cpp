// A command's round trip through the TCP and UDP clients against the same
// exchange on a raw, signal-driven socket, with the device peer on the same
// event loop. The clients wake on each arriving chunk, so a fast device is
// answered about as fast as raw.
//
// A trip takes tens of microseconds, so a busy machine's load moves the two
// sides' figures further apart than the clients' own cost: the ratios come
// from rounds of trips taken in turn on both sides, in the same moments, and
// are the median of the rounds' ratios.
#include "bench/child_program.h"
#include "bench/ratio.h"
#include "bench/rounds_in_turn.h"

#include "panel_app/modules/transmission/tcp_client.h"
#include "panel_app/modules/transmission/udp_client.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <vector>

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

// The program's client and its peer; trip() is one command and its reply.
template<typename Client, typename Peer>
class ClientTrips {
public:
    ClientTrips()
        : m_client(panel::Endpoint(QStringLiteral("127.0.0.1"), m_peer.port()))
    {
        m_ready = QCoro::waitFor(m_client.connect()).isOk() && trip(); // the first trip warms up
    }
    ~ClientTrips() { QCoro::waitFor(m_client.disconnect()); }
    bool ready() const { return m_ready; }
    // Runs one long-lived loop, as the raw sides do: QCoro::waitFor would
    // build a loop of its own for every trip, a cost only this side paid.
    bool trip()
    {
        std::optional<panel::TransportResult> result;
        QCoro::Task<> sending = sendPing(result);
        if (!result)
            m_loop.exec();
        return result && result->data == QStringLiteral("OK\r\n");
    }

private:
    QCoro::Task<> sendPing(std::optional<panel::TransportResult>& result)
    {
        QCoro::Task<panel::TransportResult> sending = m_client.send(QStringLiteral("PING"), false);
        result = co_await std::move(sending);
        m_loop.quit();
    }

    Peer m_peer;
    Client m_client;
    QEventLoop m_loop;
    bool m_ready = false;
};

// The same exchange on a bare QTcpSocket, each write flushed at once as the
// program's link does, not left for the next turn of the event loop.
class RawTcpTrips {
public:
    RawTcpTrips()
    {
        QObject::connect(&m_socket, &QTcpSocket::connected, &m_loop, &QEventLoop::quit);
        QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_loop, [this] {
            m_reply += m_socket.readAll();
            if (m_reply.endsWith("\r\n"))
                m_loop.quit();
        });
        m_socket.connectToHost(QHostAddress::LocalHost, m_peer.port());
        m_loop.exec();
        m_ready = m_socket.state() == QAbstractSocket::ConnectedState && trip();
    }
    bool ready() const { return m_ready; }
    bool trip()
    {
        m_reply.clear();
        m_socket.write("PING\r\n");
        // The program's link hands its bytes to the system at once.
        m_socket.flush();
        m_loop.exec();
        return m_reply == "OK\r\n";
    }

private:
    LineAnsweringPeer m_peer;
    QTcpSocket m_socket;
    QEventLoop m_loop;
    QByteArray m_reply;
    bool m_ready = false;
};

// The same exchange on a bare QUdpSocket.
class RawUdpTrips {
public:
    RawUdpTrips()
    {
        m_socket.bind(QHostAddress::AnyIPv4, 0);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, &m_loop, [this] {
            while (m_socket.hasPendingDatagrams())
                m_reply += m_socket.receiveDatagram().data();
            if (m_reply.endsWith("\r\n"))
                m_loop.quit();
        });
        m_ready = trip();
    }
    bool ready() const { return m_ready; }
    bool trip()
    {
        m_reply.clear();
        m_socket.writeDatagram("PING", QHostAddress::LocalHost, m_peer.port());
        m_loop.exec();
        return m_reply == "OK\r\n";
    }

private:
    DatagramAnsweringPeer m_peer;
    QUdpSocket m_socket;
    QEventLoop m_loop;
    QByteArray m_reply;
    bool m_ready = false;
};

using TcpClientTrips = ClientTrips<panel::TcpClient, LineAnsweringPeer>;
using UdpClientTrips = ClientTrips<panel::UdpClient, DatagramAnsweringPeer>;

template<typename Trips>
void roundTrips(benchmark::State& state)
{
    Trips trips;
    if (!trips.ready()) {
        state.SkipWithError("the link did not answer");
        return;
    }
    for (auto _ : state) {
        if (!trips.trip()) {
            state.SkipWithError("unexpected reply");
            break;
        }
    }
}

void BM_TcpClientRoundTrip(benchmark::State& state)
{
    roundTrips<TcpClientTrips>(state);
}
BENCHMARK(BM_TcpClientRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_RawTcpRoundTrip(benchmark::State& state)
{
    roundTrips<RawTcpTrips>(state);
}
BENCHMARK(BM_RawTcpRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_UdpClientRoundTrip(benchmark::State& state)
{
    roundTrips<UdpClientTrips>(state);
}
BENCHMARK(BM_UdpClientRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_RawUdpRoundTrip(benchmark::State& state)
{
    roundTrips<RawUdpTrips>(state);
}
BENCHMARK(BM_RawUdpRoundTrip)->Unit(benchmark::kMicrosecond);

// Rounds of this many trips, each side in turn, the order swapped every
// round; the first pair warms up and is not counted.
constexpr int rounds = 21;
constexpr int tripsPerRound = 400;

// Microseconds per trip over one round; none when a trip failed.
template<typename Trips>
std::optional<double> roundTime(Trips& trips)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < tripsPerRound; ++i) {
        if (!trips.trip())
            return std::nullopt;
    }
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / tripsPerRound;
}

template<typename Measured, typename Baseline>
void pairedRatio(benchmark::State& state, const char* name, double goal)
{
    Measured measured;
    Baseline baseline;
    if (!measured.ready() || !baseline.ready()) {
        state.SkipWithError("the link did not answer");
        return;
    }
    std::optional<panel::bench::RoundsInTurn> taken;
    for (auto _ : state) {
        taken = panel::bench::roundsInTurn(
            rounds, [&] { return roundTime(measured); }, [&] { return roundTime(baseline); });
    }
    if (!taken) {
        state.SkipWithError("unexpected reply");
        return;
    }
    state.counters["client_us"] = panel::bench::median(taken->measured);
    state.counters["raw_us"] = panel::bench::median(taken->baseline);
    panel::bench::reportRatio(name, panel::bench::median(taken->ratios), goal);
}

void BM_TcpRoundTripInTurn(benchmark::State& state)
{
    pairedRatio<TcpClientTrips, RawTcpTrips>(state, "tcp_round_trip", 1.2);
}
BENCHMARK(BM_TcpRoundTripInTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_UdpRoundTripInTurn(benchmark::State& state)
{
    pairedRatio<UdpClientTrips, RawUdpTrips>(state, "udp_round_trip", 1.2);
}
BENCHMARK(BM_UdpRoundTripInTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
