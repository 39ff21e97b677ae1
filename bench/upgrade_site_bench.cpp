// An upgrade of a site: the designer's transfer dialog, shown, sends a
// 2 MB pack to 256 stand-in panels that accept it at once, against the
// same with 1 panel (bench/upgrade_site.h). Each run is a designer process
// of its own (bench_upgrade_site), the stand-ins on a core of their own.
// For a while the figures as measured before also print, as WAS: every
// run in this process, one after another, with a 2 MiB logo that packs to
// half a megabyte; and the stall with the stand-ins on the designer's
// cores, as the counters stall_ms_cores_shared, one_stall_ms_cores_shared
// and stall_ratio_cores_shared.
#include "bench/child_program.h"
#include "bench/ratio.h"
#include "bench/upgrade_site.h"

#include "panel_app/platform/core/timings.h"

#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

// The figures printed by a designer process of its own; none when its upgrade did not end.
std::optional<panel::bench::SiteFigures> upgradeSiteAlone(int panels, const QString& pack, bool coresShared = false)
{
    QProcess designer;
    designer.setStandardErrorFile(QProcess::nullDevice());
    QStringList arguments{QString::number(panels), pack};
    if (coresShared)
        arguments << QStringLiteral("shared");
    designer.start(QStringLiteral(PANEL_BENCH_UPGRADE_SITE), arguments);
    if (!designer.waitForFinished(180'000) || designer.exitStatus() != QProcess::NormalExit || designer.exitCode() != 0)
        return std::nullopt;
    for (const QByteArray& line : designer.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 3 && fields.at(0) == "site")
            return panel::bench::SiteFigures{fields.at(1).toDouble(), fields.at(2).toDouble()};
    }
    return std::nullopt;
}

struct SiteRatios {
    std::vector<double> stall;
    std::vector<double> memory;
    std::vector<double> stalls;
    std::vector<double> growths;
    std::vector<double> oneStalls;
    std::vector<double> oneGrowths;
};

using Upgrade = std::function<std::optional<panel::bench::SiteFigures>(int panels)>;

// Rounds of one panel and then 256; false when an upgrade did not end.
bool runRounds(const Upgrade& upgrade, SiteRatios& ratios)
{
    // The rounds alternate the two sizes, so that a busy moment of the machine falls on both alike.
    for (int round = 0; round < 3; ++round) {
        const std::optional<panel::bench::SiteFigures> one = upgrade(1);
        const std::optional<panel::bench::SiteFigures> site = upgrade(256);
        if (!one || !site)
            return false;
        ratios.stall.push_back(site->longestStallMs / std::max(one->longestStallMs, 1.0));
        ratios.memory.push_back(site->rssGrowthKb / std::max(one->rssGrowthKb, 1.0));
        ratios.stalls.push_back(site->longestStallMs);
        ratios.growths.push_back(site->rssGrowthKb);
        ratios.oneStalls.push_back(one->longestStallMs);
        ratios.oneGrowths.push_back(one->rssGrowthKb);
    }
    return true;
}

void BM_UpgradeSite(benchmark::State& state)
{
    QTemporaryDir folder;
    // About 2 MB: the logo's bytes do not compress.
    const QString pack = folder.filePath(QStringLiteral("site.orvane"));
    panel::bench::writeSitePack(pack, 1'550'000, false);
    const QString packBefore = folder.filePath(QStringLiteral("site-before.orvane"));
    panel::bench::writeSitePack(packBefore, 2 * 1024 * 1024, true);
    panel::Timings::set(panel::Timings());

    SiteRatios alone;
    SiteRatios before;
    SiteRatios coresShared;
    for (auto _ : state) {
        if (!runRounds([&](int panels) { return upgradeSiteAlone(panels, pack); }, alone)
            || !runRounds([&](int panels) { return upgradeSiteAlone(panels, pack, true); }, coresShared)
            || !runRounds([&](int panels) { return panel::bench::upgradeSite(panels, packBefore); }, before)) {
            state.SkipWithError("an upgrade did not end");
            return;
        }
    }
    using panel::bench::median;
    state.counters["stall_ms"] = median(alone.stalls);
    state.counters["rss_growth_kib"] = median(alone.growths);
    state.counters["one_stall_ms"] = median(alone.oneStalls);
    state.counters["one_rss_growth_kib"] = median(alone.oneGrowths);
    state.counters["stall_ms_cores_shared"] = median(coresShared.stalls);
    state.counters["one_stall_ms_cores_shared"] = median(coresShared.oneStalls);
    state.counters["stall_ratio_cores_shared"] = median(coresShared.stall);
    panel::bench::reportRatio("upgrade_stall_256", median(alone.stall), 2, panel::bench::OldBaseline{median(before.stall), 2});
    panel::bench::reportRatio("upgrade_memory_256", median(alone.memory), 1.5, panel::bench::OldBaseline{median(before.memory), 1.5});
}
BENCHMARK(BM_UpgradeSite)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
