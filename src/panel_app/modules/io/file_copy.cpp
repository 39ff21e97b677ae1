#include "panel_app/modules/io/file_copy.h"

#include <QFile>
#include <QSaveFile>

namespace panel {

std::optional<QString> FileCopy::replace(const QString& source, const QString& target)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read `%1`: %2").arg(source, input.errorString());
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write `%1`: %2").arg(target, output.errorString());
    constexpr qint64 chunk = 1024 * 1024;
    while (!input.atEnd()) {
        const QByteArray bytes = input.read(chunk);
        if (bytes.isEmpty() && input.error() != QFileDevice::NoError)
            return QStringLiteral("cannot read `%1`: %2").arg(source, input.errorString());
        if (output.write(bytes) != bytes.size())
            return QStringLiteral("cannot write `%1`: %2").arg(target, output.errorString());
    }
    // Flushed before the commit, which closes the file and forgets the
    // system's reason for a failed write (a full disk).
    if (!output.flush())
        return QStringLiteral("cannot write `%1`: %2").arg(target, output.errorString());
    if (!output.commit())
        return QStringLiteral("cannot write `%1`: %2").arg(target, output.errorString());
    return std::nullopt;
}

} // namespace panel
