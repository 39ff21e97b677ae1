#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace panel {

// The program's one reader of image bytes: every picture it draws (icons,
// logos, backgrounds, its own glyphs, previews) is decoded here, under a
// bound. What a picture of a configuration may cost. Decoding costs its pixels,
// not its bytes: a PNG of a few KB may unfold into gigapixels, which Qt's
// own decode limit (128 MiB) still lets through by the hundred million, and
// a container may hold a larger picture than its header says (an ICO's
// PNG, an SVG's inline image). A picture past its bound is not decoded at
// all, and no decoder allocates past it whatever the header said.
namespace ImageLimits {
// Button and tab icons: drawn at four tenths of a cell's side at most, a
// few hundred pixels on a large cell of a dense screen; 512 a side covers
// that, is what a file of the import's 128 KiB holds of a detailed icon,
// and keeps the first showing of a page of such icons within a blink.
inline constexpr qint64 maxIconPixels = 512LL * 512LL;
// The logo and backgrounds, pictures of the whole screen or of its strip:
// a photograph of a large camera.
inline constexpr qint64 maxPicturePixels = 8192LL * 8192LL;

// The formats the reader reads, as Qt names them (lower case).
QList<QByteArray> readableFormats();

// The size the picture's header announces, without decoding its pixels (a
// PNG's from its header chunk itself, whatever chunks follow); none when
// the bytes are no picture Qt reads, or an SVG document refused for what it
// asks (which has no size without being read).
std::optional<QSize> announcedSize(const QByteArray& bytes, qint64 maxPixels = maxPicturePixels);
// The header announces no more than `maxPixels`.
bool fits(QSize size, qint64 maxPixels);

struct DecodeOptions {
    // The size to decode at, from the picture's own; none: its own. A
    // smaller one is decoded at that size where the format can.
    std::function<QSize(QSize natural)> drawnSize;
    // An SVG document is read too (after its check); an SVG's own inline
    // images may not be one.
    bool svg = true;
};

struct Decoded {
    QImage image;
    // Why the picture is not drawn: past its bound, or an SVG document that
    // asks too much. None with a null image: the bytes are no picture.
    std::optional<QString> refusal;
};

// Decodes `bytes` under `maxPixels`: refused when the header announces
// more, or when a decoder would allocate more than that many pixels at four
// bytes each. A PNG is decoded without the chunks nobody draws.
Decoded decode(const QByteArray& bytes, qint64 maxPixels, const DecodeOptions& options = {});

// A picture (a background) decoded to be kept while it is shown: never
// decoded past `maxPixels` (a null image, a warning), and decoded at most
// at the size that covers `room`, its aspect kept: a photograph behind a
// panel's screen keeps the screen's pixels, not the camera's.
QImage decodeCovering(const QByteArray& bytes, QSize room, qint64 maxPixels = maxPicturePixels);
} // namespace ImageLimits

} // namespace panel
