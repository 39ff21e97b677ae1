// An upgrade of a site: the designer's transfer dialog, shown, sends a
// 2 MB pack to 256 stand-in panels that accept it at once, against the
// same with 1 panel (bench/upgrade_site.h). Each run is a designer process
// of its own (bench_upgrade_site), the stand-ins on a core of their own.
// The runs are taken in turn, the order swapped every round after one
// warm-up round, and each ratio is the median of the rounds'. The stall is
// the longest a click could have waited. The one panel's loop is watched
// for as long as the last site's upgrade took: on a busy machine a loop
// watched for a second meets preemptions that one watched for the few
// milliseconds of one panel's upgrade does not, and the ratio would count
// them as the site's. Its ratio rests on a longest stall of a few
// milliseconds, so the worst of the site's runs also prints beside it in
// milliseconds.
#include "bench/child_program.h"
#include "bench/ratio.h"
#include "bench/rounds_in_turn.h"
#include "bench/upgrade_site.h"

#include "panel_app/platform/core/timings.h"

#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// The figures printed by a designer process of its own whose loop is
// watched `watchMs` at least; none when its upgrade did not end.
std::optional<panel::bench::SiteFigures> upgradeSiteAlone(int panels, const QString& pack, int watchMs)
{
    QProcess designer;
    designer.setStandardErrorFile(QProcess::nullDevice());
    designer.start(QStringLiteral(PANEL_BENCH_UPGRADE_SITE), {QString::number(panels), pack, QString::number(watchMs)});
    if (!designer.waitForFinished(180'000) || designer.exitStatus() != QProcess::NormalExit || designer.exitCode() != 0)
        return std::nullopt;
    for (const QByteArray& line : designer.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 4 && fields.at(0) == "site")
            return panel::bench::SiteFigures{fields.at(1).toDouble(), fields.at(2).toDouble(), fields.at(3).toDouble()};
    }
    return std::nullopt;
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
    const auto run = [&pack](int panels, int watchMs, std::vector<panel::bench::SiteFigures>& figures) -> std::optional<double> {
        const std::optional<panel::bench::SiteFigures> taken = upgradeSiteAlone(panels, pack, watchMs);
        if (!taken)
            return std::nullopt;
        figures.push_back(*taken);
        return std::max(taken->longestStallMs, 1.0);
    };
    // The warm-up round's one panel goes first, watched for its upgrade alone.
    const auto lastSiteMs = [&site] { return site.empty() ? 0 : static_cast<int>(std::ceil(site.back().upgradeMs)); };
    std::optional<panel::bench::RoundsInTurn> taken;
    for (auto _ : state) {
        taken = panel::bench::roundsInTurn(
            rounds, [&] { return run(256, 0, site); }, [&] { return run(1, lastSiteMs(), one); });
    }
    if (!taken) {
        state.SkipWithError("an upgrade did not end");
        return;
    }
    std::vector<double> stalls;
    std::vector<double> siteMs;
    std::vector<double> oneStalls;
    std::vector<double> growths;
    std::vector<double> oneGrowths;
    std::vector<double> memoryRatios;
    for (size_t i = 1; i < site.size(); ++i) {
        stalls.push_back(site[i].longestStallMs);
        siteMs.push_back(site[i].upgradeMs);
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
    state.counters["site_upgrade_ms"] = median(siteMs);
    state.counters["one_rss_growth_kib"] = median(oneGrowths);
    char worst[64];
    std::snprintf(worst, sizeof worst, "worst click %.1f ms", worstClickMs);
    panel::bench::reportRatio("upgrade_stall_256", median(taken->ratios), 2, worst);
    panel::bench::reportRatio("upgrade_memory_256", median(memoryRatios), 1.5);
}
BENCHMARK(BM_UpgradeSite)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
