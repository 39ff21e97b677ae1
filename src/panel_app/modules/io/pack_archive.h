#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace panel {
class ArrivingText;
}

namespace panel::detail {

// The zip archive inside a pack: one entry, deflated at level 9.
namespace PackArchive {

// The entries an archive's directory may announce. A pack holds one; the
// zip reader reads and keeps every entry of the directory before any can be
// looked for (600,001 empty ones take seconds and hundreds of MiB), so a
// larger count is refused before the directory is read.
inline constexpr qint64 maxEntries = 1024;

// An archive holding `content` under `entryName`; safe on any thread.
// Throws PackCompressError.
QByteArray create(const QString& entryName, const QByteArray& content);

// The inflated content of the first entry named exactly `entryName`; other
// entries are ignored. Throws PackError for an archive that isn't one, has
// no such entry, is damaged, announces more than maxEntries entries, or whose
// entry inflates beyond `maxSize` bytes (memory stays bounded by `maxSize`
// whatever the archive claims).
QByteArray extract(const QByteArray& archive, const QString& entryName, qint64 maxSize);
// The same, the content written into `text` as it inflates, for another
// thread to read meanwhile; `text` is not ended. Throws as extract.
void extractInto(const QByteArray& archive, const QString& entryName, qint64 maxSize, ArrivingText& text);

} // namespace PackArchive

} // namespace panel::detail
