/*
 * Puts a real folder at a path: a link there is removed, missing folders are made, and the result
 * is checked without following links. A failing step returns early with its message set and
 * `ready` still false.
 */
#include "panel_app/modules/io/own_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace panel {

bool OwnFolder::isReal(const QString& path)
{
    // lstat() looks at the entry itself, so a link to a folder answers false, as does a missing
    // path.
    struct stat facts {};
    return ::lstat(QFile::encodeName(path).constData(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

OwnFolder OwnFolder::ensure(const QString& path)
{
    OwnFolder folder;
    const QFileInfo entry(path);
    if (entry.isSymLink()) {
        // Read before the removal, after which there is no link left to ask.
        folder.replacedLink = entry.symLinkTarget();
        // Removes the link itself, never what it points at.
        if (!QFile::remove(path)) {
            folder.error = QStringLiteral("`%1` is a link to `%2` and can't be removed").arg(path, folder.replacedLink);
            return folder;
        }
    }
    if (!QDir().mkpath(path)) {
        folder.error = QStringLiteral("the folder `%1` can't be created").arg(path);
        return folder;
    }
    if (!isReal(path)) {
        folder.error = QStringLiteral("`%1` is not a folder").arg(path);
        return folder;
    }
    folder.ready = true;
    return folder;
}

} // namespace panel
