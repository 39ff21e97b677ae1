#pragma once

#include <QString>
#include <QStringList>

namespace panel {

// The regular files (not links to them) directly inside a folder, by
// path, with the errors met while listing it: a listing error ends the
// folder's scan, an entry that can't be examined is left out.
struct TopLevelFiles {
    QStringList files;
    QStringList errors;

    static TopLevelFiles of(const QString& directory);
};

} // namespace panel
