// What sends waiting on a link cost while they wait: the share of one core
// the process spends over ten seconds with 1,000 sends queued on a device
// that never answers. A waiting send sleeps until its turn comes, so the
// queue's length should cost nothing: a hundredth of a core is the goal,
// far above an idle loop's and far below what waking every send would take.
#include "bench/cpu_time.h"
#include "bench/line_device.h"
#include "bench/ratio.h"

#include "panel_app/modules/transmission/tcp_client.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Both sides spend a few milliseconds of the event loop's own in a window;
// over 3 s that noise moved the ratio by half, over 10 s much less.
constexpr auto window = 10s;

using panel::bench::processCpuSeconds;

QCoro::Task<> waitingSend(panel::TcpClient& client, std::shared_ptr<int> ended)
{
    // Past the window: the send under way stays under way while it is measured.
    QCoro::Task<panel::TransportResult> sending = client.send(QStringLiteral("STATUS?"), false, {.timeout = window * 4});
    co_await std::move(sending);
    ++*ended;
}

// The CPU seconds the process spends over the window with `sends` waiting.
double cpuWhileWaiting(int sends)
{
    panel::bench::LineDevice device(0ms, false);
    panel::TcpClient client(panel::Endpoint(QStringLiteral("127.0.0.1"), device.port()));
    if (!QCoro::waitFor(client.connect()).isOk())
        return -1;
    auto ended = std::make_shared<int>(0);
    for (int i = 0; i < sends; ++i)
        waitingSend(client, ended);
    while (device.lines < 1)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    const double before = processCpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(window, &loop, &QEventLoop::quit);
    loop.exec();
    const double spent = processCpuSeconds() - before;

    QCoro::waitFor(client.disconnect());
    while (*ended < sends)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return spent;
}

void BM_QueuedSendsCpu(benchmark::State& state)
{
    double many = 0;
    for (auto _ : state)
        many = cpuWhileWaiting(1000);
    if (many < 0) {
        state.SkipWithError("the device can't be reached");
        return;
    }
    state.counters["cpu_ms_1000_waiting"] = many * 1000;
    const double windowSeconds = std::chrono::duration<double>(window).count();
    panel::bench::reportRatio("queued_sends_cpu", many / windowSeconds, 0.01);
}
BENCHMARK(BM_QueuedSendsCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
