#pragma once

#include <QString>

#include <optional>

namespace panel::bench {

// One upgrade of a site, from the press of "Upgrade" in the shown transfer
// dialog until every transfer has ended, against `panels` stand-in panels
// (a process of their own, on loopback addresses) that accept at once.
struct SiteFigures {
    // The longest the event loop went without turning (a timer that should
    // fire every millisecond).
    double longestStallMs = 0;
    // How far the resident memory rose.
    double rssGrowthKb = 0;
};

struct SiteOptions {
    // The stand-ins run on a core of their own, this process on the others
    // (keepOnOtherCores): for a designer process of its own.
    bool standInsApart = false;
};

// Runs in this process; none when the upgrade did not end.
std::optional<SiteFigures> upgradeSite(int panels, const QString& pack, SiteOptions options = {});

// Writes a pack whose logo is `logoBytes` long: bytes that do not compress
// (the same at every run) make a pack of about 1.3 times that, as the logo
// is written in Base64; `compressible` ones one of about a quarter.
void writeSitePack(const QString& path, qsizetype logoBytes, bool compressible);

} // namespace panel::bench
