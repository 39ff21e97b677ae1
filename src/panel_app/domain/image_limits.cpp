#include "panel_app/domain/image_limits.h"

#include "panel_app/domain/decode_allocation_limit.h"
#include "panel_app/domain/png_chunks.h"
#include "panel_app/domain/svg_content_check.h"
#include "panel_app/utils/logger/logger.h"

#include <QBuffer>
#include <QImageReader>

namespace panel::ImageLimits {

namespace {

// A JPEG begins with its start-of-image marker, then another marker.
bool isJpeg(const QByteArray& bytes)
{
    return bytes.startsWith(QByteArrayLiteral("\xFF\xD8\xFF"));
}

// An SVG document is XML text: its first character past a byte order mark
// and blanks opens a tag (a declaration, a comment or the root). No other
// format Qt reads begins so.
bool isSvgText(const QByteArray& bytes)
{
    QByteArrayView text(bytes);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    return text.trimmed().startsWith('<');
}

// A reader of the bytes, which it keeps while it reads: a PNG without its
// undrawn chunks and read as one, a JPEG (the default background) and an
// SVG document (the glyphs, many icons) as one (guessing would load every
// image plugin, a cost on the first frame and in resident memory), anything
// else as Qt recognises it.
class PictureReader {
public:
    explicit PictureReader(const QByteArray& bytes)
        : m_png(PngChunks::isPng(bytes))
        , m_known(m_png              ? QByteArray("png")
                  : isJpeg(bytes)    ? QByteArray("jpeg")
                  : isSvgText(bytes) ? QByteArray("svg")
                                     : QByteArray())
    {
        m_buffer.setData(m_png ? PngChunks::drawnChunks(bytes) : bytes);
        m_buffer.open(QIODevice::ReadOnly);
        m_reader.setDevice(&m_buffer);
        if (!m_known.isEmpty()) {
            m_reader.setFormat(m_known);
            m_reader.setAutoDetectImageFormat(false);
        }
    }

    bool png() const { return m_png; }
    QImageReader& reader() { return m_reader; }
    QByteArray format() { return m_known.isEmpty() ? m_reader.format().toLower() : m_known; }

private:
    bool m_png;
    QByteArray m_known; // the format the bytes are read as without guessing
    QBuffer m_buffer;
    QImageReader m_reader;
};

QString tooManyPixelsReason(QSize announced, qint64 maxPixels)
{
    return QStringLiteral("its header announces %1 × %2 pixels, more than the %3 it may have")
        .arg(announced.width())
        .arg(announced.height())
        .arg(maxPixels);
}

// An SVG document is a picture only once it is known to ask nothing the
// renderer must not do; none when it may be read.
std::optional<QString> svgDocumentRefusal(const QByteArray& format, const QByteArray& bytes, qint64 maxPixels, bool allowed)
{
    if (format != "svg" && format != "svgz")
        return std::nullopt;
    if (!allowed)
        return QStringLiteral("it is an SVG document inside another");
    // Compressed, it would be inflated by the renderer before anyone could
    // look at it.
    if (format == "svgz")
        return QStringLiteral("it is a compressed SVG document, which can't be checked before it is drawn");
    return SvgContentCheck::refusal(bytes, maxPixels);
}

// Reads the image at `target` when that is smaller than `natural` on both
// sides, else at its own size; none when the decoder gave more than
// `maxPixels`. A drawing (an SVG document) is rendered at `target` whatever
// its own size, when that fits `maxPixels`: scaled after, it would blur. A
// format that can't decode at a smaller size (an ICO) is read whole, so
// that what its container held is seen, and scaled after, as Qt's reader
// would. So is a one-bit image, whose colours Qt's scaled reading loses.
std::optional<QImage> readPictureAtMost(QImageReader& reader, bool drawing, QSize natural, QSize target, qint64 maxPixels)
{
    const bool smaller = target.width() < natural.width() && target.height() < natural.height();
    const QImage::Format format = reader.imageFormat();
    const bool oneBit = format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
    const bool rendered = drawing && target != natural && fits(target, maxPixels);
    const bool scaledByDecoder = (smaller || rendered) && !oneBit && reader.supportsOption(QImageIOHandler::ScaledSize);
    if (scaledByDecoder)
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull() || scaledByDecoder)
        return image;
    if (!fits(image.size(), maxPixels))
        return std::nullopt;
    if (smaller)
        image = image.convertToFormat(oneBit ? QImage::Format_ARGB32_Premultiplied : image.format())
                    .scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

QList<QByteArray> readableFormats()
{
    return QImageReader::supportedImageFormats();
}

std::optional<QSize> announcedSize(const QByteArray& bytes, qint64 maxPixels)
{
    // No picture (a configuration without a logo): nothing to guess at.
    if (bytes.isEmpty())
        return std::nullopt;
    if (PngChunks::isPng(bytes))
        return PngChunks::headerSize(bytes);
    PictureReader picture(bytes);
    if (svgDocumentRefusal(picture.format(), bytes, maxPixels, true))
        return std::nullopt;
    const DecodeAllocationLimit limit(maxPixels);
    const QSize size = picture.reader().size();
    if (!size.isValid())
        return std::nullopt;
    return size;
}

bool fits(QSize size, qint64 maxPixels)
{
    return static_cast<qint64>(size.width()) * size.height() <= maxPixels;
}

Decoded decode(const QByteArray& bytes, qint64 maxPixels, const DecodeOptions& options)
{
    if (bytes.isEmpty())
        return {};
    PictureReader picture(bytes);
    if (std::optional<QString> refused = svgDocumentRefusal(picture.format(), bytes, maxPixels, options.svg))
        return {.refusal = std::move(refused)};
    const DecodeAllocationLimit limit(maxPixels);
    const QSize natural = picture.png() ? PngChunks::headerSize(bytes).value_or(QSize()) : picture.reader().size();
    if (!natural.isValid())
        return {};
    if (!fits(natural, maxPixels))
        return {.refusal = tooManyPixelsReason(natural, maxPixels)};
    const QSize target = options.drawnSize ? options.drawnSize(natural) : natural;
    std::optional<QImage> image
        = readPictureAtMost(picture.reader(), picture.format() == "svg", natural, target.isEmpty() ? natural : target, maxPixels);
    if (!image || limit.refused())
        return {.refusal = QStringLiteral("it holds more pixels than the %1 it may have, though its header announces %2 × %3")
                               .arg(maxPixels)
                               .arg(natural.width())
                               .arg(natural.height())};
    return {.image = std::move(*image)};
}

QImage decodeCovering(const QByteArray& bytes, QSize room, qint64 maxPixels)
{
    const DecodeOptions options{
        .drawnSize = [room](QSize natural) { return room.isEmpty() ? natural : natural.scaled(room, Qt::KeepAspectRatioByExpanding); }};
    Decoded decoded = decode(bytes, maxPixels, options);
    if (decoded.refusal)
        Log::warning(QStringLiteral("A picture of the configuration is not drawn: %1.").arg(*decoded.refusal));
    return std::move(decoded.image);
}

} // namespace panel::ImageLimits
