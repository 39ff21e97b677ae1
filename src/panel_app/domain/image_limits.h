#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QtGlobal>

#include <optional>

namespace panel {

// What a picture of a configuration may announce in its header. Decoding
// costs its pixels, not its bytes: a PNG of a few KB may unfold into
// gigapixels, which Qt's own decode limit (128 MiB) still lets through by
// the hundred million. A picture past its bound is not decoded at all.
namespace ImageLimits {
// Button and tab icons: drawn at four tenths of a cell's side at most, a
// few hundred pixels on a large cell of a dense screen; 512 a side covers
// that, is what a file of the import's 128 KiB holds of a detailed icon,
// and keeps the first showing of a page of such icons within a blink.
inline constexpr qint64 maxIconPixels = 512LL * 512LL;
// The logo and backgrounds, pictures of the whole screen or of its strip:
// a photograph of a large camera.
inline constexpr qint64 maxPicturePixels = 8192LL * 8192LL;

// The size the picture's header announces, without decoding its pixels;
// none when the bytes are no picture Qt reads.
std::optional<QSize> announcedSize(const QByteArray& bytes);
// The header announces no more than `maxPixels`.
bool fits(QSize size, qint64 maxPixels);

// Reads the image at `target` when that is smaller than `natural` on both
// sides (its header's size), else at its own size. Qt's scaled reading
// loses the colours of a one-bit image: that one is read whole and scaled
// after.
QImage readAtMost(QImageReader& reader, QSize natural, QSize target);

// A picture (a background) decoded to be kept while it is shown: never
// decoded when its header announces more than `maxPixels` (a null image, a
// warning), and decoded at most at the size that covers `room`, its aspect
// kept: a photograph behind a panel's screen keeps the screen's pixels, not
// the camera's.
QImage decodeCovering(const QByteArray& bytes, QSize room, qint64 maxPixels = maxPicturePixels);
} // namespace ImageLimits

} // namespace panel
