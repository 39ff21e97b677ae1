// An upgrade of a site: the designer's transfer dialog, shown, sends a
// 2 MB pack to 256 stand-in panels that accept it at once, against the
// same with 1 panel (bench/upgrade_site.h). Each run is a designer process
// of its own (bench_upgrade_site), the stand-ins on a core of their own.
// The runs are taken in turn, the order swapped every round after one
// warm-up round, and each ratio is the median of the rounds'. The stall is
// the longest a click could have waited: its ratio rests on a run of one
// panel whose longest stall is a few milliseconds, so the worst of the
// site's runs also prints beside it in milliseconds. The stall ratio as
// measured before, three rounds of one panel and then 256 with no warm-up,
// prints as WAS.
#include "bench/child_program.h"
#include "bench/ratio.h"
#include "bench/rounds_in_turn.h"
#include "bench/upgrade_site.h"

#include "panel_app/platform/core/timings.h"

#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// The figures printed by a designer process of its own; none when its upgrade did not end.
std::optional<panel::bench::SiteFigures> upgradeSiteAlone(int panels, const QString& pack)
{
    QProcess designer;
    designer.setStandardErrorFile(QProcess::nullDevice());
    designer.start(QStringLiteral(PANEL_BENCH_UPGRADE_SITE), {QString::number(panels), pack});
    if (!designer.waitForFinished(180'000) || designer.exitStatus() != QProcess::NormalExit || designer.exitCode() != 0)
        return std::nullopt;
    for (const QByteArray& line : designer.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 3 && fields.at(0) == "site")
            return panel::bench::SiteFigures{fields.at(1).toDouble(), fields.at(2).toDouble()};
    }
    return std::nullopt;
}

// Rounds of one panel and then 256, as measured before: the median of the
// rounds' stall ratios; none when an upgrade did not end.
std::optional<double> stallRatioAsBefore(const QString& pack)
{
    std::vector<double> ratios;
    for (int round = 0; round < 3; ++round) {
        const std::optional<panel::bench::SiteFigures> one = upgradeSiteAlone(1, pack);
        const std::optional<panel::bench::SiteFigures> site = upgradeSiteAlone(256, pack);
        if (!one || !site)
            return std::nullopt;
        ratios.push_back(site->longestStallMs / std::max(one->longestStallMs, 1.0));
    }
    return panel::bench::median(ratios);
}

void BM_UpgradeSite(benchmark::State& state)
{
    constexpr int rounds = 5;
    QTemporaryDir folder;
    // About 2 MB: the logo's bytes do not compress.
    const QString pack = folder.filePath(QStringLiteral("site.orvane"));
    panel::bench::writeSitePack(pack, 1'550'000, false);
    panel::Timings::set(panel::Timings());

    // Each side's figures of every run, the warm-up round's first.
    std::vector<panel::bench::SiteFigures> site;
    std::vector<panel::bench::SiteFigures> one;
    const auto run = [&pack](int panels, std::vector<panel::bench::SiteFigures>& figures) -> std::optional<double> {
        const std::optional<panel::bench::SiteFigures> taken = upgradeSiteAlone(panels, pack);
        if (!taken)
            return std::nullopt;
        figures.push_back(*taken);
        return std::max(taken->longestStallMs, 1.0);
    };
    std::optional<panel::bench::RoundsInTurn> taken;
    std::optional<double> before;
    for (auto _ : state) {
        taken = panel::bench::roundsInTurn(
            rounds, [&] { return run(256, site); }, [&] { return run(1, one); });
        before = stallRatioAsBefore(pack);
    }
    if (!taken || !before) {
        state.SkipWithError("an upgrade did not end");
        return;
    }
    std::vector<double> stalls;
    std::vector<double> oneStalls;
    std::vector<double> growths;
    std::vector<double> oneGrowths;
    std::vector<double> memoryRatios;
    for (size_t i = 1; i < site.size(); ++i) {
        stalls.push_back(site[i].longestStallMs);
        oneStalls.push_back(one[i].longestStallMs);
        growths.push_back(site[i].rssGrowthKb);
        oneGrowths.push_back(one[i].rssGrowthKb);
        memoryRatios.push_back(site[i].rssGrowthKb / std::max(one[i].rssGrowthKb, 1.0));
    }
    using panel::bench::median;
    const double worstClickMs = *std::max_element(stalls.begin(), stalls.end());
    state.counters["stall_ms"] = median(stalls);
    state.counters["worst_stall_ms"] = worstClickMs;
    state.counters["rss_growth_kib"] = median(growths);
    state.counters["one_stall_ms"] = median(oneStalls);
    state.counters["one_rss_growth_kib"] = median(oneGrowths);
    char worst[64];
    std::snprintf(worst, sizeof worst, "worst click %.1f ms", worstClickMs);
    panel::bench::reportRatio("upgrade_stall_256", median(taken->ratios), 2, panel::bench::OldBaseline{*before, 2}, worst);
    panel::bench::reportRatio("upgrade_memory_256", median(memoryRatios), 1.5);
}
BENCHMARK(BM_UpgradeSite)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
