#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>

namespace panel {

// A PNG file read as its chunks, without inflating any of them. Qt's reader
// (libpng) inflates every text chunk before it tells the picture's size, up
// to 8 MB each and as many as the file holds: a 16 × 16 icon may cost
// gigabytes before a pixel is drawn.
namespace PngChunks {

// The bytes begin with the PNG signature.
bool isPng(const QByteArray& bytes);

// The width and height of the header chunk (the first one), without
// reading further; none when the bytes begin with no valid header.
std::optional<QSize> headerSize(const QByteArray& bytes);

// The file with only the chunks that are drawn: the critical ones (header,
// palette, pixel data, end) and the transparency. Text, time, colour
// profile, physical size and the chunks of other tools go: Qt would
// inflate or parse them, and none of them changes a pixel it paints. A
// chunk cut short ends the copy, as the decoder would end there.
QByteArray drawnChunks(const QByteArray& bytes);

} // namespace PngChunks

} // namespace panel
