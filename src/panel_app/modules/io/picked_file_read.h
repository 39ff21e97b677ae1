#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace panel::detail {

// The first of the files a dialog gave that has a path (none when none has).
std::optional<QString> firstPickedPath(const QStringList& files);

// Reads the file at `path`: at most `limit` bytes when given, else all of
// it. Throws FileReadError when it can't be opened or read.
QByteArray readPickedFile(const QString& path, std::optional<qint64> limit = std::nullopt);

} // namespace panel::detail
