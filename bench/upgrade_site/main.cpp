// One upgrade of a site in a designer process of its own, so that its
// figures start from a fresh process, as a designer's first upgrade does:
// in a process that has run upgrades before, the allocator hands out pages
// that an earlier run left resident, and the rise of memory misses them.
// Arguments: the count of panels, the pack and how many milliseconds after
// the press the loop is watched at least; the stand-in panels run on a
// core of their own (bench/keep_on_other_cores.h). Prints
// "site <longest stall ms> <RSS growth KiB> <upgrade ms>", or exits with 1
// when the upgrade did not end.
#include "bench/upgrade_site.h"

#include "panel_app/platform/core/timings.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    bool watchOk = false;
    const int watchMs = arguments.value(3).toInt(&watchOk);
    if (!watchOk || watchMs < 0 || arguments.size() != 4)
        return 2;
    panel::Timings::set(panel::Timings());
    const std::optional<panel::bench::SiteFigures> figures
        = panel::bench::upgradeSite(arguments.at(1).toInt(), arguments.at(2), {.watch = std::chrono::milliseconds(watchMs)});
    if (!figures)
        return 1;
    std::printf("site %.3f %.0f %.3f\n", figures->longestStallMs, figures->rssGrowthKb, figures->upgradeMs);
    std::fflush(stdout);
    return 0;
}
