#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace panel {

// A file the program keeps in its data folder, read whole within a bound.
// Anything there may have been replaced from outside: a FIFO is refused
// without waiting for a writer, a device or a folder without reading it,
// and a file past the bound without taking its size in memory.
struct RegularFileRead {
    enum class Status { read, missing, refused };

    Status status = Status::missing;
    QByteArray bytes;
    // Why a file was refused, with its path: the system's reason, "not a
    // regular file", or its size against the bound.
    QString error;

    static RegularFileRead of(const QString& path, qint64 maxBytes);
    // Opens `path` into `file` for the caller's own reading, as `of` does:
    // without waiting, and only a regular file. None when open, else why not.
    static std::optional<QString> open(QFile& file, const QString& path);
};

} // namespace panel
