/*
 * Copies one file over another in chunks through a ReplacingFile, and reports the first failure as
 * text.
 */
#include "panel_app/modules/io/file_copy.h"

#include "panel_app/modules/io/replacing_file.h"

#include <QFile>

namespace panel {

std::optional<QString> FileCopy::replace(const QString& source, const QString& target)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read `%1`: %2").arg(source, input.errorString());
    ReplacingFile output(target);
    if (!output.open())
        return QStringLiteral("cannot write `%1`: %2").arg(target, output.errorString());
    // At most 1 MiB is held in memory at a time: a file of 2.5 MiB takes three reads.
    constexpr qint64 chunk = 1024 * 1024;
    while (!input.atEnd()) {
        const QByteArray bytes = input.read(chunk);
        // An empty read alone is no failure; only the file's error state tells.
        if (bytes.isEmpty() && input.error() != QFileDevice::NoError)
            return QStringLiteral("cannot read `%1`: %2").arg(source, input.errorString());
        if (!output.write(bytes))
            return QStringLiteral("cannot write `%1`: %2").arg(target, output.errorString());
    }
    // The target changes only here; each earlier return leaves without committing.
    if (!output.commit())
        return QStringLiteral("cannot write `%1`: %2").arg(target, output.errorString());
    return std::nullopt;
}

} // namespace panel
