// The designer's start, from the process's start to the loading
// placeholder's first frame, against a bare Qt Widgets program that loads
// the same shared libraries and draws what that frame draws, in a window of
// the same size: the ground and its lighter areas, the rounded cards, the
// logo and the close glyph read from the program's resources, the loading
// ring (no text: the placeholder draws none). All started from outside in
// turn, each in a data folder of its own, their first frames seen by the
// line each writes right after it (the designer logs "Loading static
// assets..." as its first frame starts the loading). The order is reversed
// every round, so that neither side always starts right after the other
// on a busy machine, and the median of fifteen rounds' ratios is taken.
#include "bench/child_program.h"
#include "bench/program_sandbox.h"
#include "bench/ratio.h"

#include <benchmark/benchmark.h>

namespace {

using namespace std::chrono_literals;
using panel::bench::ChildProgram;
using panel::bench::ProgramSandbox;

constexpr int pairs = 15;
const QString designerFirstFrame = QStringLiteral("Loading static assets...");
const QString bareFirstFrame = QStringLiteral("first frame");

// Milliseconds to the first frame; none when it never came.
std::optional<double> timeToFirstFrame(const QString& program, const QStringList& arguments, const QString& marker)
{
    const ProgramSandbox sandbox;
    ChildProgram child(program, arguments, sandbox.environment());
    return child.waitForOutput(marker, 30s);
}

void BM_StartupToFirstFrame(benchmark::State& state)
{
    std::vector<double> designer;
    std::vector<double> bare;
    std::vector<double> ratios;
    for (auto _ : state) {
        // The first round warms the file cache and is not counted.
        for (int i = -1; i < pairs; ++i) {
            std::optional<double> a;
            std::optional<double> b;
            const auto designerStart = [&] { a = timeToFirstFrame(ProgramSandbox::program(), {}, designerFirstFrame); };
            const auto bareStart = [&] { b = timeToFirstFrame(ProgramSandbox::bareTextWindow(), {}, bareFirstFrame); };
            if (i % 2 == 0) {
                designerStart();
                bareStart();
            } else {
                bareStart();
                designerStart();
            }
            if (!a || !b) {
                state.SkipWithError(!a ? "the designer showed no first frame" : "the bare window showed no first frame");
                return;
            }
            if (i < 0)
                continue;
            designer.push_back(*a);
            bare.push_back(*b);
            ratios.push_back(*a / *b);
        }
        state.SetIterationTime(panel::bench::median(designer) / 1000);
    }
    state.counters["designer_ms"] = panel::bench::median(designer);
    state.counters["bare_ms"] = panel::bench::median(bare);
    panel::bench::reportRatio("startup", panel::bench::median(ratios), 1.15);
}
BENCHMARK(BM_StartupToFirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
