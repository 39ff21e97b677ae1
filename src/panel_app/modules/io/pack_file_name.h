#pragma once

#include <QString>

namespace panel {

// Which names the panel's choice of the configuration to run takes from its
// storage; an upload under any other name would be stored and never run.
class PackFileName {
public:
    PackFileName() = delete;

    // The base name ends with ".orvane" (case as written) and is no
    // resource-fork copy (a name beginning with "._", which some desktops
    // leave beside a file).
    static bool isChoosable(const QString& fileName);
};

} // namespace panel
