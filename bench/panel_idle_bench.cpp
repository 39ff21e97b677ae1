// The panel role at rest for 30 s: a page of twelve set & get buttons
// shown, nothing pressed, the state refresh and keep-alive timers running
// against four devices of this benchmark on 127.0.0.1. Its processor time
// against a bare Qt program's that does the same network work at rest with
// raw QTcpSockets beside an empty window (the same queries and keep-alives
// on the same intervals to four devices of its own, reading the same
// replies) and writes the same log lines (about six for each exchange) to a
// file and its console, all running at once over the same 30 s: a panel
// runs all day, so beyond its queries and their log it must not poll or
// repaint unchanged.
#include "bench/bench_packs.h"
#include "bench/child_program.h"
#include "bench/line_device.h"
#include "bench/program_sandbox.h"
#include "bench/ratio.h"

#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/platform/core/timings.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <map>

#include <memory>

namespace {

using namespace std::chrono_literals;
using panel::bench::ChildProgram;
using panel::bench::LineDevice;
using panel::bench::ProgramSandbox;

using Devices = std::vector<std::unique_ptr<LineDevice>>;

constexpr auto restTime = 30s;
constexpr int deviceCount = 4;
// Six times as often as a new configuration's default, to make the work show.
constexpr int refreshSeconds = 5;

// After the page is up, for its first refresh and paints to end.
constexpr auto settle = 2s;
// The panel's first address check, one period after its start, shows the
// address line: a label appears, the page list shrinks and the label's font
// is loaded for its first paint. That is the end of the start, once in a
// run; rest begins after it.
const std::chrono::milliseconds firstAddressShown = panel::Timings::current().ipCheckPeriod + 2s;

// What the panel logs for each run of its two timers.
const QString refreshLine = QStringLiteral("Refreshing status for all");
const QString keepAliveLine = QStringLiteral(":cmd:PING----");

Devices makeDevices()
{
    Devices devices;
    for (int i = 0; i < deviceCount; ++i)
        devices.push_back(std::make_unique<LineDevice>());
    return devices;
}

// The bare program's arguments: the pack's refresh and keep-alive
// intervals, each device's queries per refresh, the query and keep-alive
// texts, and the ports of its own devices.
QStringList bareArguments(const panel::TouchConfig& config, const Devices& devices)
{
    const panel::TouchDevice& device = config.devices.begin()->second;
    const auto& elements = config.pages.first()->layout->elements;
    const auto* button = static_cast<const panel::SetAndGetTouchButton*>(elements.first()->button.get());
    QStringList arguments{QString::number(*config.stateRefreshInterval), QString::number(device.survivalInterval),
        QString::number(elements.size() / deviceCount), button->getCommand, device.activateCommands};
    for (const auto& line : devices)
        arguments << QString::number(line->port());
    return arguments;
}

qint64 linesOf(const Devices& devices)
{
    qint64 lines = 0;
    for (const auto& device : devices)
        lines += device->lines;
    return lines;
}

// Each thread's run time (/proc/PID/task/*/schedstat), by thread id. The
// process's sum would drop a thread that ends in the window (a pooled
// loading thread that expires) with all its time since the start.
using ThreadTimes = std::map<QString, qint64>;

struct Cpu {
    qint64 ticks = 0;
    ThreadTimes threads;
};

std::optional<Cpu> cpuOf(const ChildProgram& child)
{
    const std::optional<qint64> ticks = child.cpuTicks();
    const QString tasks = QStringLiteral("/proc/%1/task").arg(child.pid());
    Cpu cpu{.ticks = ticks.value_or(0)};
    for (const QString& thread : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks + QLatin1Char('/') + thread + QStringLiteral("/schedstat"));
        if (file.open(QIODevice::ReadOnly))
            cpu.threads[thread] = file.readAll().split(' ').value(0).toLongLong();
    }
    if (!ticks || cpu.threads.empty())
        return std::nullopt;
    return cpu;
}

// The time run in the window by the threads alive at its end; one that
// ended inside it takes only its own share in the window along.
qint64 nanosecondsBetween(const Cpu& before, const Cpu& after)
{
    qint64 total = 0;
    for (const auto& [thread, time] : after.threads) {
        const auto earlier = before.threads.find(thread);
        total += time - (earlier == before.threads.end() ? 0 : earlier->second);
    }
    return total;
}

qsizetype threadsEnded(const Cpu& before, const Cpu& after)
{
    return std::count_if(before.threads.begin(), before.threads.end(), [&after](const auto& entry) { return !after.threads.contains(entry.first); });
}

void BM_PanelIdleCpu(benchmark::State& state)
{
    const Devices panelDevices = makeDevices();
    const Devices bareDevices = makeDevices();
    QList<quint16> ports;
    for (const auto& device : panelDevices)
        ports << device->port();
    const ProgramSandbox panelSandbox;
    const ProgramSandbox bareSandbox;
    const auto config = panel::bench::roomOfTwelve(ports, refreshSeconds);
    panel::bench::writePack(*config, panelSandbox.storage() + QStringLiteral("/room.orvane"));

    for (auto _ : state) {
        QElapsedTimer sinceStart;
        sinceStart.start();
        ChildProgram panelRole(ProgramSandbox::program(), {QStringLiteral("--role=panel")}, panelSandbox.environment());
        ChildProgram bareNetwork(ProgramSandbox::bareNetwork(), bareArguments(*config, bareDevices), bareSandbox.environment());
        if (!panelRole.waitForOutput(QStringLiteral("Switch page to `Room`."), 60s)
            || !bareNetwork.waitForOutput(QStringLiteral("first frame"), 30s)) {
            state.SkipWithError("the panel or the bare program did not come up");
            return;
        }
        panel::bench::runEventsUntil([] { return false; }, settle);
        const auto started = std::chrono::milliseconds(sinceStart.elapsed());
        if (started < firstAddressShown)
            panel::bench::runEventsUntil([] { return false; }, firstAddressShown - started);
        const std::optional<Cpu> panelBefore = cpuOf(panelRole);
        const std::optional<Cpu> bareBefore = cpuOf(bareNetwork);
        const qsizetype refreshesBefore = panelRole.outputCount(refreshLine);
        const qsizetype keepAlivesBefore = panelRole.outputCount(keepAliveLine);
        const qint64 panelLinesBefore = linesOf(panelDevices);
        const qint64 bareLinesBefore = linesOf(bareDevices);
        panel::bench::runEventsUntil([] { return false; }, restTime);
        const std::optional<Cpu> panelAfter = cpuOf(panelRole);
        const std::optional<Cpu> bareAfter = cpuOf(bareNetwork);
        if (!panelBefore || !bareBefore || !panelAfter || !bareAfter) {
            state.SkipWithError("no /proc figures");
            return;
        }
        const double panelMs = static_cast<double>(nanosecondsBetween(*panelBefore, *panelAfter)) / 1e6;
        const double bareMs = static_cast<double>(nanosecondsBetween(*bareBefore, *bareAfter)) / 1e6;
        state.SetIterationTime(panelMs / 1000);
        state.counters["panel_cpu_ms"] = panelMs;
        state.counters["bare_cpu_ms"] = bareMs;
        state.counters["panel_ticks"] = static_cast<double>(panelAfter->ticks - panelBefore->ticks);
        state.counters["bare_ticks"] = static_cast<double>(bareAfter->ticks - bareBefore->ticks);
        state.counters["panel_threads_ended"] = static_cast<double>(threadsEnded(*panelBefore, *panelAfter));
        // The work done: lines each program's devices received.
        state.counters["panel_device_lines"] = static_cast<double>(linesOf(panelDevices) - panelLinesBefore);
        state.counters["bare_device_lines"] = static_cast<double>(linesOf(bareDevices) - bareLinesBefore);
        state.counters["refreshes"] = static_cast<double>(panelRole.outputCount(refreshLine) - refreshesBefore);
        state.counters["keep_alives"] = static_cast<double>(panelRole.outputCount(keepAliveLine) - keepAlivesBefore);
        if (bareMs <= 0) {
            state.SkipWithError("the bare program was counted no time");
            return;
        }
        panel::bench::reportRatio("panel_idle_cpu", panelMs / bareMs, 1.5);
    }
}
BENCHMARK(BM_PanelIdleCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
