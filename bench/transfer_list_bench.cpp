// The listing of a site: the shown transfer dialog lists 1,024 stand-in
// panels that answer its first search at once, against the same with 1
// panel (bench/upgrade_site.h), in rounds in turn. Every row is to show its
// panel within 2 s of the last answer more than one panel's row takes, and
// the window to answer a click within 100 ms meanwhile: both are printed as
// ratios to those bounds.
#include "bench/child_program.h"
#include "bench/ratio.h"
#include "bench/rounds_in_turn.h"
#include "bench/upgrade_site.h"

#include "panel_app/platform/core/timings.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

namespace {

constexpr int sitePanels = 1024;
constexpr int listRounds = 3;
constexpr double shownBoundMs = 2000;
constexpr double stallBoundMs = 100;

void BM_TransferListOfASite(benchmark::State& state)
{
    panel::Timings::set(panel::Timings());
    std::vector<double> stalls;
    std::vector<double> oneStalls;
    std::optional<panel::bench::RoundsInTurn> taken;
    const auto list = [](int panels, std::vector<double>& stallsOf) -> std::optional<double> {
        const std::optional<panel::bench::ListFigures> figures = panel::bench::listSite(panels);
        if (!figures)
            return std::nullopt;
        stallsOf.push_back(figures->longestStallMs);
        return figures->shownMs;
    };
    for (auto _ : state)
        taken = panel::bench::roundsInTurn(
            listRounds, [&] { return list(sitePanels, stalls); }, [&] { return list(1, oneStalls); });
    if (!taken) {
        state.SkipWithError("the rows did not all show");
        return;
    }
    // The warm-up round's stalls are not counted, as its times are not.
    stalls.erase(stalls.begin());
    oneStalls.erase(oneStalls.begin());
    using panel::bench::median;
    std::vector<double> beyondOne;
    for (std::size_t i = 0; i < taken->measured.size(); ++i)
        beyondOne.push_back(taken->measured.at(i) - taken->baseline.at(i));
    state.counters["shown_ms"] = median(taken->measured);
    state.counters["one_shown_ms"] = median(taken->baseline);
    state.counters["stall_ms"] = median(stalls);
    state.counters["one_stall_ms"] = median(oneStalls);
    panel::bench::reportRatio("transfer_list_1024_shown", median(beyondOne) / shownBoundMs, 1);
    panel::bench::reportRatio("transfer_list_1024_stall", median(stalls) / stallBoundMs, 1);
}
BENCHMARK(BM_TransferListOfASite)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
