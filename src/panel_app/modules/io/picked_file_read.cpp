#include "panel_app/modules/io/picked_file_read.h"

#include "panel_app/modules/io/file_read_error.h"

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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileReadError(QStringLiteral("Cannot open file, path = '%1': %2").arg(path, file.errorString()));
    const QByteArray bytes = limit ? file.read(*limit) : file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileReadError(QStringLiteral("Cannot read file, path = '%1': %2").arg(path, file.errorString()));
    return bytes;
}

} // namespace panel::detail
