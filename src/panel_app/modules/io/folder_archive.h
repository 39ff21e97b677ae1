#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace panel {

// A zip archive of everything under a folder: each file under its path
// relative to the folder, deflated, each sub-folder as an entry of its path
// followed by "/", every entry with its modification time and Unix mode.
// Links are left out: they could lead out of the folder.
struct FolderArchive {
    // The archive of no entries (libzip writes no file for one).
    static QByteArray emptyArchive();

    // Writes the archive of `folder` to `archivePath` as a whole, replacing
    // an older file there (its folder is created when missing). A failure
    // leaves no partial archive. None on success, else what went wrong.
    static std::optional<QString> write(const QString& folder, const QString& archivePath);
};

} // namespace panel
