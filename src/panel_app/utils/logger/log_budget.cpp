#include "panel_app/utils/logger/log_budget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <optional>

#if defined(Q_OS_LINUX)
#include <sys/statvfs.h>
#else
#include <QStorageInfo>
#endif

namespace panel {

namespace {

// Files in a budget this size are still worth a file of their own.
constexpr qint64 filesInBudget = 4;

// The size of the volume `folder` lies on; none when it can't be told.
std::optional<qint64> volumeBytes(const QString& folder)
{
#if defined(Q_OS_LINUX)
    // Asked of the folder itself: QStorageInfo reads the whole mount table
    // first to find the volume's root, which costs the start more.
    struct statvfs facts {};
    int result = 0;
    do {
        result = ::statvfs(QFile::encodeName(folder).constData(), &facts);
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        return std::nullopt;
    return static_cast<qint64>(facts.f_blocks) * static_cast<qint64>(facts.f_frsize);
#else
    const QStorageInfo volume(folder);
    if (!volume.isValid())
        return std::nullopt;
    return volume.bytesTotal();
#endif
}

} // namespace

LogBudget LogBudget::forFolder(const QString& folder)
{
    LogBudget budget;
    if (const std::optional<qint64> volume = volumeBytes(folder); volume && *volume > 0)
        budget.totalBytes = std::min(maxTotalBytes, *volume / volumeShare);
    budget.fileBytes = std::min(maxFileBytes, budget.totalBytes / filesInBudget);
    return budget;
}

void LogBudget::makeRoomBeside(const QString& folder, const QString& current) const
{
    const QString currentPath = QFileInfo(current).absoluteFilePath();
    QFileInfoList older;
    qint64 olderBytes = 0;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!entry.fileName().endsWith(QLatin1String(".log")) || entry.absoluteFilePath() == currentPath)
            continue;
        older << entry;
        olderBytes += entry.size();
    }
    // Oldest first; files of one second by name, which is their time.
    std::sort(older.begin(), older.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime at = a.lastModified();
        const QDateTime bt = b.lastModified();
        return at != bt ? at < bt : a.fileName() < b.fileName();
    });
    const qint64 room = std::max<qint64>(0, totalBytes - fileBytes);
    qsizetype kept = older.size();
    for (const QFileInfo& entry : older) {
        if (olderBytes <= room && kept <= maxOlderFiles)
            break;
        if (QFile::remove(entry.absoluteFilePath()))
            olderBytes -= entry.size();
        --kept;
    }
}

} // namespace panel
