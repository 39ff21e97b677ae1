// Resident memory with a 100-page configuration open against its floor, a
// bare Qt Widgets program with what every run of the program holds (the
// same shared libraries, the program's own among them, OpenSSL's provider
// started, the default background decoded and held as the panel holds it)
// drawing a line of text in a window covering the screen, as the panel
// role's does, plus the configuration's own size (its JSON text). The
// designer has no way to be told a file to open, so the program runs in the
// panel role, which opens the newest pack of its storage folder at start
// and shows its first page with the list of every page, the screen the
// designer shows a loaded configuration on. Each run in a data folder of
// its own.
#include "bench/bench_packs.h"
#include "bench/child_program.h"
#include "bench/program_sandbox.h"
#include "bench/ratio.h"

#include "panel_app/domain/config/touch_config.h"

#include <benchmark/benchmark.h>

namespace {

using namespace std::chrono_literals;
using panel::bench::ChildProgram;
using panel::bench::ProgramSandbox;

constexpr int memoryPairs = 3;
// After the screen is up, for the first paints and posted work to run.
constexpr auto memorySettle = 1500ms;

struct Resident {
    double rssKb = 0;
    double peakKb = 0;
};

std::optional<Resident> residentAfter(ChildProgram& child, const QString& marker, std::chrono::milliseconds limit)
{
    if (!child.waitForOutput(marker, limit))
        return std::nullopt;
    panel::bench::runEventsUntil([] { return false; }, memorySettle);
    const std::optional<qint64> rss = child.statusKb("VmRSS");
    const std::optional<qint64> peak = child.statusKb("VmHWM");
    if (!rss || !peak)
        return std::nullopt;
    return Resident{static_cast<double>(*rss), static_cast<double>(*peak)};
}

void BM_MemoryWithHundredPages(benchmark::State& state)
{
    const auto config = panel::bench::manyPages(panel::bench::memoryPages);
    std::vector<double> designer;
    std::vector<double> designerPeak;
    std::vector<double> bare;
    std::vector<double> ratios;
    std::vector<double> peakRatios;
    double configKb = 0;
    for (auto _ : state) {
        for (int i = 0; i < memoryPairs; ++i) {
            std::optional<Resident> a;
            {
                const ProgramSandbox sandbox;
                configKb = static_cast<double>(panel::bench::writePack(*config, sandbox.storage() + QStringLiteral("/hundred.orvane"))) / 1024;
                ChildProgram panelRole(ProgramSandbox::program(), {QStringLiteral("--role=panel")}, sandbox.environment());
                a = residentAfter(panelRole, QStringLiteral("Switch page to `Page 1`."), 60s);
                if (!a) {
                    state.SkipWithError("the configuration did not open");
                    return;
                }
            }
            std::optional<Resident> b;
            {
                const ProgramSandbox sandbox;
                ChildProgram bareWindow(ProgramSandbox::bareTextWindow(), {QStringLiteral("--floor")}, sandbox.environment());
                b = residentAfter(bareWindow, QStringLiteral("first frame"), 30s);
            }
            if (!b) {
                state.SkipWithError("the bare window showed no first frame");
                return;
            }
            designer.push_back(a->rssKb);
            designerPeak.push_back(a->peakKb);
            bare.push_back(b->rssKb);
            ratios.push_back(a->rssKb / (b->rssKb + configKb));
            peakRatios.push_back(a->peakKb / (b->peakKb + configKb));
        }
        state.SetIterationTime(1);
    }
    state.counters["rss_mib"] = panel::bench::median(designer) / 1024;
    state.counters["peak_mib"] = panel::bench::median(designerPeak) / 1024;
    state.counters["floor_rss_mib"] = panel::bench::median(bare) / 1024;
    state.counters["config_mib"] = configKb / 1024;
    state.counters["peak_ratio"] = panel::bench::median(peakRatios);
    panel::bench::reportRatio("memory", panel::bench::median(ratios), 1.1);
}
BENCHMARK(BM_MemoryWithHundredPages)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
