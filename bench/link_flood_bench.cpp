// How a device that streams without end weighs on the rest of the panel: a
// command's round trip to a well-behaved device while another device's link
// is flooded, against the same round trip with the other device quiet. The
// flooding device writes as fast as loopback takes it, from a thread of its
// own; its link logs every chunk it reads, as the command path's does, and
// is connected again whenever the panel closes it, as the next command
// would. The worst round trip under the flood is also set against the
// 100 ms within which the screen must answer a press.
#include "bench/child_program.h"
#include "bench/cpu_time.h"
#include "bench/line_device.h"
#include "bench/ratio.h"
#include "bench/rounds_in_turn.h"
#include "tests/support/streaming_peer.h"

#include "panel_app/modules/transmission/tcp_client.h"
#include "panel_app/utils/extensions/string_extension.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/logger.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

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

double threadCpuMicroseconds()
{
    return panel::bench::threadCpuSeconds() * 1e6;
}

// A batch of round trips to the well-behaved device, with another device's
// link flooded or not: the processor time this thread (the panel's, where
// both links are read) spends on each trip, and the longest trip.
struct Trips {
    double cpuMicroseconds = 0;
    double worstMs = 0;
};

class FloodStand {
public:
    FloodStand()
        : m_client(panel::Endpoint(QStringLiteral("127.0.0.1"), m_device.port()))
        , m_flooding(panel::test::StreamingPeer::tcp(QByteArray(16 * 1024, 'x')))
    {
        m_ready = QCoro::waitFor(m_client.connect()).isOk();
    }
    bool ready() const { return m_ready; }

    std::optional<Trips> batch(bool flood)
    {
        constexpr int tripsABatch = 300;
        std::unique_ptr<panel::TcpClient> flooded;
        if (flood) {
            flooded = std::make_unique<panel::TcpClient>(panel::Endpoint(QStringLiteral("127.0.0.1"), m_flooding->port()));
            QObject::connect(&flooded->events(), &panel::LinkEvents::received, &flooded->events(),
                [](const QString& text) { panel::Log::info(QStringLiteral("device:flood [Read] ") + panel::StringExtension::escape(text)); });
            QCoro::waitFor(flooded->connect());
        }
        Trips trips;
        for (int i = 0; i < tripsABatch; ++i) {
            // Connected again whenever the panel closes it, as the next
            // command would.
            if (flooded && !flooded->isConnected())
                QCoro::waitFor(flooded->connect());
            const double cpuBefore = threadCpuMicroseconds();
            const Clock::time_point start = Clock::now();
            const panel::TransportResult result = QCoro::waitFor(m_client.send(QStringLiteral("PWR ON"), false, {.timeout = 5s}));
            const std::chrono::duration<double, std::micro> wall = Clock::now() - start;
            trips.cpuMicroseconds += threadCpuMicroseconds() - cpuBefore;
            trips.worstMs = std::max(trips.worstMs, wall.count() / 1000);
            if (!result.isOk())
                return std::nullopt;
        }
        if (flooded)
            QCoro::waitFor(flooded->disconnect());
        trips.cpuMicroseconds /= tripsABatch;
        return trips;
    }

private:
    QuietLog m_log;
    panel::bench::LineDevice m_device;
    panel::TcpClient m_client;
    std::unique_ptr<panel::test::StreamingPeer> m_flooding;
    bool m_ready = false;
};

// The round trip under a flood against the quiet one, in turn: a round is a
// batch of trips with the other device flooding and one without, the order
// swapped every round, each on the processor time the panel's thread spends
// on a trip. As two benchmarks of their own compared on wall time, the ratio
// spread 8.8 times over three runs.
void BM_FloodRoundTripInTurn(benchmark::State& state)
{
    constexpr int rounds = 15;
    FloodStand stand;
    if (!stand.ready()) {
        state.SkipWithError("the well-behaved device can't be reached");
        return;
    }
    double worstMs = 0;
    const auto side = [&](bool flood) -> std::optional<double> {
        const std::optional<Trips> trips = stand.batch(flood);
        if (!trips)
            return std::nullopt;
        if (flood)
            worstMs = std::max(worstMs, trips->worstMs);
        return trips->cpuMicroseconds;
    };
    std::optional<panel::bench::RoundsInTurn> taken;
    for (auto _ : state) {
        taken = panel::bench::roundsInTurn(
            rounds, [&] { return side(true); }, [&] { return side(false); });
    }
    if (!taken) {
        state.SkipWithError("the well-behaved device did not answer");
        return;
    }
    using panel::bench::median;
    state.counters["flood_cpu_us"] = median(taken->measured);
    state.counters["quiet_cpu_us"] = median(taken->baseline);
    state.counters["worst_ms"] = worstMs;
    panel::bench::reportRatio("flood_round_trip", median(taken->ratios), 3.0);
    panel::bench::reportRatio("flood_worst_round_trip_per_100ms", worstMs / 100.0, 1.0);
}
BENCHMARK(BM_FloodRoundTripInTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
