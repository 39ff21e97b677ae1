/*
 * Takes a usable path out of a dialog's answer and reads that file, turning a failed open or read
 * into a FileReadError that names the path.
 */
#include "panel_app/modules/io/picked_file_read.h"

#include "panel_app/modules/io/file_read_error.h"
#include "panel_app/modules/io/regular_file_read.h"

#include <QFile>

namespace panel::detail {

std::optional<QString> firstPickedPath(const QStringList& files)
{
    for (const QString& file : files) {
        if (!file.isEmpty())
            return file;
    }
    return std::nullopt;
}

QByteArray readPickedFile(const QString& path, std::optional<qint64> limit)
{
    // Read as the panel reads its own files: a FIFO is refused, never waited for.
    QFile file;
    if (const std::optional<QString> refused = RegularFileRead::open(file, path))
        throw FileReadError(QStringLiteral("Cannot open file, path = '%1': %2").arg(path, *refused));
    // A limit of 0 still counts as one and reads nothing.
    const QByteArray bytes = limit ? file.read(*limit) : file.readAll();
    // The bytes alone can't tell an empty file from a failed read; the error state does.
    if (file.error() != QFileDevice::NoError)
        throw FileReadError(QStringLiteral("Cannot read file, path = '%1': %2").arg(path, file.errorString()));
    return bytes;
}

} // namespace panel::detail
