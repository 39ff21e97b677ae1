#pragma once

#include <QString>

namespace panel {

// A folder the program keeps for itself under its data folder (the logs,
// the cached configuration). A link in its place would send what is
// written there, and what housekeeping deletes, into another folder: the
// link is taken away (its target left as it was) and a real folder made in
// its place.
struct OwnFolder {
    bool ready = false;
    // The path was a link to this target, now replaced (for the caller's log).
    QString replacedLink;
    // Why the folder is not ready.
    QString error;

    // Makes `path` a real folder, with any missing folder above it.
    static OwnFolder ensure(const QString& path);
    // The path is a real folder now (not a link to one).
    static bool isReal(const QString& path);
};

} // namespace panel
