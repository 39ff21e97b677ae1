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

    std::unique_ptr<panel::test::StreamingPeer> flooding;
    std::unique_ptr<panel::TcpClient> flooded;
    if (flood) {
        flooding = panel::test::StreamingPeer::tcp(QByteArray(16 * 1024, 'x'));
        flooded = std::make_unique<panel::TcpClient>(panel::Endpoint(QStringLiteral("127.0.0.1"), flooding->port()));
        QObject::connect(&flooded->events(), &panel::LinkEvents::received, &flooded->events(),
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
