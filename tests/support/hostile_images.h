#pragma once

#include <QByteArray>
#include <QString>

namespace panel::test {

// Pictures whose cost hides past their header, as a stranger's upload may
// hold them.

// `png` with `count` compressed text chunks after its header, each
// inflating to `inflatedBytes` of text.
QByteArray pngWithTextChunks(const QByteArray& png, int count, qsizetype inflatedBytes);

// An ICO whose directory announces one icon of 256 × 256 that is `png`.
QByteArray icoHolding(const QByteArray& png);

// An 8 × 8 SVG document whose one <image> refers to `reference`.
QByteArray svgWithImage(const QString& reference);

// An inline image reference to `png`: "data:image/png;base64,…".
QString dataReference(const QByteArray& png);

} // namespace panel::test
