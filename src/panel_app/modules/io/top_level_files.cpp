#include "panel_app/modules/io/top_level_files.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace panel {

TopLevelFiles TopLevelFiles::of(const QString& directory)
{
    namespace fs = std::filesystem;
    TopLevelFiles listing;
    std::error_code error;
    fs::directory_iterator it(fs::path(QFile::encodeName(directory).toStdString()), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const QString path = QFile::decodeName(it->path().c_str());
        std::error_code kindError;
        // The entry itself, not what a link points at: a link may lead out
        // of the folder, to a file the folder's owner never put there.
        const bool regular = fs::is_regular_file(it->symlink_status(kindError));
        if (kindError)
            listing.errors << QString::fromStdString(kindError.message()) + QStringLiteral(": ") + path;
        else if (regular)
            listing.files << path;
    }
    if (error)
        listing.errors << QString::fromStdString(error.message()) + QStringLiteral(": ") + directory;
    // The file system's order varies; the choice among equal candidates must not.
    listing.files.sort();
    return listing;
}

} // namespace panel
