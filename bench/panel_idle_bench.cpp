// The panel role at rest for 30 s: a page of twelve set & get buttons
// shown, nothing pressed, the state refresh and keep-alive timers running
// against four devices of this benchmark on 127.0.0.1. Its processor time
// against a bare Qt Widgets window's over the same 30 s, both running at
// once: a panel runs all day, so it must not poll or repaint unchanged.
// The bare window does nothing at all while it rests and the kernel counts
// it no time; its figure is taken as at least one clock tick, the smallest
// that utime + stime can show, so that the ratio stays a number.
#include "bench/bench_packs.h"
#include "bench/child_program.h"
#include "bench/line_device.h"
#include "bench/program_sandbox.h"
#include "bench/ratio.h"

#include "panel_app/domain/config/touch_config.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using panel::bench::ChildProgram;
using panel::bench::LineDevice;
using panel::bench::ProgramSandbox;

constexpr auto restTime = 30s;
constexpr int deviceCount = 4;
// Six times as often as a new configuration's default, to make the work show.
constexpr int refreshSeconds = 5;
// After the page is up, for its first refresh and paints to end.
constexpr auto settle = 2s;

// What the panel logs for each run of its two timers.
const QString refreshLine = QStringLiteral("Refreshing status for all");
const QString keepAliveLine = QStringLiteral(":cmd:PING----");

struct Cpu {
    qint64 ticks = 0;
    qint64 nanoseconds = 0;
};

std::optional<Cpu> cpuOf(const ChildProgram& child)
{
    const std::optional<qint64> ticks = child.cpuTicks();
    const std::optional<qint64> nanoseconds = child.cpuNanoseconds();
    if (!ticks || !nanoseconds)
        return std::nullopt;
    return Cpu{*ticks, *nanoseconds};
}

void BM_PanelIdleCpu(benchmark::State& state)
{
    std::vector<std::unique_ptr<LineDevice>> devices;
    QList<quint16> ports;
    for (int i = 0; i < deviceCount; ++i) {
        devices.push_back(std::make_unique<LineDevice>());
        ports << devices.back()->port();
    }
    const ProgramSandbox panelSandbox;
    const ProgramSandbox bareSandbox;
    panel::bench::writePack(*panel::bench::roomOfTwelve(ports, refreshSeconds), panelSandbox.storage() + QStringLiteral("/room.orvane"));

    for (auto _ : state) {
        ChildProgram panelRole(ProgramSandbox::program(), {QStringLiteral("--role=panel")}, panelSandbox.environment());
        ChildProgram bareWindow(ProgramSandbox::bareWindow(), {}, bareSandbox.environment());
        if (!panelRole.waitForOutput(QStringLiteral("Switch page to `Room`."), 60s) || !bareWindow.waitForOutput(QStringLiteral("first frame"), 30s)) {
            state.SkipWithError("the panel or the bare window did not come up");
            return;
        }
        panel::bench::runEventsUntil([] { return false; }, settle);
        const std::optional<Cpu> panelBefore = cpuOf(panelRole);
        const std::optional<Cpu> bareBefore = cpuOf(bareWindow);
        const qsizetype refreshesBefore = panelRole.outputCount(refreshLine);
        const qsizetype keepAlivesBefore = panelRole.outputCount(keepAliveLine);
        qint64 linesBefore = 0;
        for (const auto& device : devices)
            linesBefore += device->lines;
        panel::bench::runEventsUntil([] { return false; }, restTime);
        const std::optional<Cpu> panelAfter = cpuOf(panelRole);
        const std::optional<Cpu> bareAfter = cpuOf(bareWindow);
        if (!panelBefore || !bareBefore || !panelAfter || !bareAfter) {
            state.SkipWithError("no /proc figures");
            return;
        }
        qint64 lines = -linesBefore;
        for (const auto& device : devices)
            lines += device->lines;
        const double panelMs = static_cast<double>(panelAfter->nanoseconds - panelBefore->nanoseconds) / 1e6;
        const double bareMs = static_cast<double>(bareAfter->nanoseconds - bareBefore->nanoseconds) / 1e6;
        const qint64 panelTicks = panelAfter->ticks - panelBefore->ticks;
        const qint64 bareTicks = bareAfter->ticks - bareBefore->ticks;
        state.SetIterationTime(panelMs / 1000);
        state.counters["panel_cpu_ms"] = panelMs;
        state.counters["bare_cpu_ms"] = bareMs;
        state.counters["panel_ticks"] = static_cast<double>(panelTicks);
        state.counters["bare_ticks"] = static_cast<double>(bareTicks);
        state.counters["device_lines"] = static_cast<double>(lines);
        state.counters["refreshes"] = static_cast<double>(panelRole.outputCount(refreshLine) - refreshesBefore);
        state.counters["keep_alives"] = static_cast<double>(panelRole.outputCount(keepAliveLine) - keepAlivesBefore);
        const double tickMs = 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
        panel::bench::reportRatio("panel_idle_cpu", panelMs / std::max(bareMs, tickMs), 3);
    }
}
BENCHMARK(BM_PanelIdleCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
