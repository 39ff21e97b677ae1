#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace panel::bench {

// One upgrade of a site, from the press of "Upgrade" in the shown transfer
// dialog until every transfer has ended, against `panels` stand-in panels
// (a process of their own, on loopback addresses) that accept at once.
struct SiteFigures {
    // The longest the event loop went without turning (a timer that should
    // fire every millisecond), from the press until the watch ended.
    double longestStallMs = 0;
    // How far the resident memory rose until every transfer had ended.
    double rssGrowthKb = 0;
    // From the press until every transfer had ended.
    double upgradeMs = 0;
};

struct SiteOptions {
    // How long after the press the loop is watched at least: a loop watched
    // for longer meets more of a busy machine's preemptions, so a shorter
    // upgrade is watched as long as the one it is compared with.
    std::chrono::milliseconds watch{0};
};

// Runs in this process, which should be a designer process of its own: the
// stand-ins run on a core of their own and this process on the others
// (keepOnOtherCores). None when the upgrade did not end.
std::optional<SiteFigures> upgradeSite(int panels, const QString& pack, SiteOptions options = {});

// The listing of a site in the shown transfer dialog, from its opening
// until the row of every one of `panels` stand-in panels (a process of
// their own, answering every search at once) shows its panel.
struct ListFigures {
    // From the moment every panel is listed to the moment every row shows it.
    double shownMs = 0;
    // The longest the event loop went without turning from the first panel
    // listed until every row shows: a click waits that long at most.
    double longestStallMs = 0;
};

// Runs in this process; none when the rows did not all show.
std::optional<ListFigures> listSite(int panels);

// Writes a pack whose logo is `logoBytes` long: bytes that do not compress
// (the same at every run) make a pack of about 1.3 times that, as the logo
// is written in Base64; `compressible` ones one of about a quarter.
void writeSitePack(const QString& path, qsizetype logoBytes, bool compressible);

} // namespace panel::bench
