// How a device that streams without end weighs on the rest of the panel: a
// command's round trip to a well-behaved device while another device's link
// is flooded, against the same round trip with the other device quiet. The
// flooding device writes as fast as loopback takes it, from a thread of its
// own; its link logs every chunk it reads, as the command path's does, and
// is connected again whenever the panel closes it, as the next command
// would. The worst round trip under the flood is also set against the
// 100 ms within which the screen must answer a press.
#include "bench/line_device.h"
#include "bench/ratio.h"

#include "panel_app/modules/transmission/tcp_client.h"
#include "panel_app/utils/extensions/string_extension.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/logger.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Accepts connections on a loopback port and writes to each without end.
class FloodingDevice {
public:
    FloodingDevice()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_fd, 4);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~FloodingDevice()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    quint16 port() const { return m_port; }

private:
    void run()
    {
        const QByteArray chunk(16 * 1024, 'x');
        while (!m_stop) {
            pollfd waiting{m_fd, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            const int connection = ::accept(m_fd, nullptr, nullptr);
            if (connection < 0)
                continue;
            const timeval limit{0, 50 * 1000};
            ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
            while (!m_stop) {
                if (::send(connection, chunk.constData(), static_cast<size_t>(chunk.size()), MSG_NOSIGNAL) < 0 && errno != EAGAIN
                    && errno != EWOULDBLOCK && errno != EINTR)
                    break;
            }
            ::close(connection);
        }
    }

    int m_fd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The log as the panel writes it, the console sent to /dev/null.
class QuietLog {
public:
    QuietLog()
    {
        std::fflush(stdout);
        m_savedStdout = ::dup(1);
        std::freopen("/dev/null", "w", stdout);
        panel::LogFactory::init(m_dir.path());
    }
    ~QuietLog()
    {
        QCoro::waitFor(panel::LogFactory::destroy());
        std::fflush(stdout);
        ::dup2(m_savedStdout, 1);
        ::close(m_savedStdout);
    }

private:
    QTemporaryDir m_dir;
    int m_savedStdout = -1;
};

// The worst round trip under the flood over all of the benchmark's runs,
// reported once against the 100 ms of a press.
void reportWorstUnderFlood(double worstMs)
{
    constexpr const char* name = "flood_worst_round_trip_per_100ms";
    for (panel::bench::MeasuredRatio& ratio : panel::bench::measuredRatios()) {
        if (ratio.name == name) {
            ratio.value = std::max(ratio.value, worstMs / 100.0);
            return;
        }
    }
    panel::bench::reportRatio(name, worstMs / 100.0, 1.0);
}

void roundTrips(benchmark::State& state, bool flood)
{
    QuietLog log;
    panel::bench::LineDevice device;
    panel::TcpClient client(panel::Endpoint(QStringLiteral("127.0.0.1"), device.port()));
    if (!QCoro::waitFor(client.connect()).isOk()) {
        state.SkipWithError("the well-behaved device can't be reached");
        return;
    }

    std::unique_ptr<FloodingDevice> flooding;
    std::unique_ptr<panel::TcpClient> flooded;
    if (flood) {
        flooding = std::make_unique<FloodingDevice>();
        flooded = std::make_unique<panel::TcpClient>(panel::Endpoint(QStringLiteral("127.0.0.1"), flooding->port()));
        flooded->setOnReceived(
            [](const QString& text) { panel::Log::info(QStringLiteral("device:flood [Read] ") + panel::StringExtension::escape(text)); });
        QCoro::waitFor(flooded->connect());
    }
    double worst = 0;
    for (auto _ : state) {
        if (flooded && !flooded->isConnected()) {
            state.PauseTiming();
            QCoro::waitFor(flooded->connect());
            state.ResumeTiming();
        }
        const Clock::time_point start = Clock::now();
        const panel::TransportResult result = QCoro::waitFor(client.send(QStringLiteral("PWR ON"), false, {.timeout = 5s}));
        worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!result.isOk()) {
            state.SkipWithError(("the well-behaved device did not answer: " + result.toString().toStdString()).c_str());
            break;
        }
    }
    state.counters["worst_ms"] = worst;
    if (flood)
        reportWorstUnderFlood(worst);
}

void BM_RoundTripWhileAnotherDeviceFloods(benchmark::State& state)
{
    roundTrips(state, true);
}
// Long enough for the flooded link to be closed and connected again a few times.
BENCHMARK(BM_RoundTripWhileAnotherDeviceFloods)->Unit(benchmark::kMicrosecond)->MinTime(8.0);

void BM_RoundTripQuiet(benchmark::State& state)
{
    roundTrips(state, false);
}
BENCHMARK(BM_RoundTripQuiet)->Unit(benchmark::kMicrosecond);

const panel::bench::RegisterRatio floodRatio({"flood_round_trip", "BM_RoundTripWhileAnotherDeviceFloods/min_time:8.000", "BM_RoundTripQuiet", 3.0});

} // namespace
