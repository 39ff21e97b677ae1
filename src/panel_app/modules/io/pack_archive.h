#pragma once

#include <QByteArray>
#include <QString>

namespace panel::detail {

// The zip archive inside a pack: one entry, deflated at level 9.
namespace PackArchive {

// An archive holding `content` under `entryName`; safe on any thread.
// Throws PackCompressError.
QByteArray create(const QString& entryName, const QByteArray& content);

// The inflated content of the first entry named exactly `entryName`; other
// entries are ignored. Throws PackError for an archive that isn't one, has
// no such entry, is damaged, or whose entry inflates beyond `maxSize` bytes
// (memory stays bounded by `maxSize` whatever the archive claims).
QByteArray extract(const QByteArray& archive, const QString& entryName, qint64 maxSize);

} // namespace PackArchive

} // namespace panel::detail
