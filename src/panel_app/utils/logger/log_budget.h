#pragma once

#include "panel_app/utils/logger/log_factory.h"

#include <QString>

namespace panel {

// What the log files may take on disk: the current file up to `fileBytes`
// (past it the next line goes into a new file), all of the folder's ".log"
// files together up to `totalBytes`. Files past the total are deleted oldest
// first; the current one never is.
struct LogBudget {
    // The current file's share: where the daily check switches files.
    static constexpr qint64 maxFileBytes = LogFactory::maxFileSize;
    // Four files' worth: days of a panel at work, and whatever a flood
    // writes costs no more than this on a large disk.
    static constexpr qint64 maxTotalBytes = 4 * maxFileBytes;
    // On a small data volume the logs take at most this share of it, so a
    // flood can't leave no room for the packs and preferences beside them.
    static constexpr qint64 volumeShare = 8;
    // Older files kept at most however small (a start that fails again and
    // again makes a file each time).
    static constexpr int maxOlderFiles = 200;

    qint64 fileBytes = maxFileBytes;
    qint64 totalBytes = maxTotalBytes;

    // The budget for a log folder on its volume: maxTotalBytes, or an
    // eighth of a smaller volume, shared out to files of a quarter each.
    static LogBudget forFolder(const QString& folder);

    // Deletes the oldest ".log" files of `folder` but `current` until the
    // others leave the current file its whole share (and number at most
    // maxOlderFiles). Other files and folders are left alone.
    void makeRoomBeside(const QString& folder, const QString& current) const;
};

} // namespace panel
