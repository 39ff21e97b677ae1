#include "panel_app/domain/image_limits.h"

#include "panel_app/utils/logger/logger.h"

#include <QBuffer>
#include <QImageReader>

namespace panel::ImageLimits {

std::optional<QSize> announcedSize(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    return size;
}

bool fits(QSize size, qint64 maxPixels)
{
    return static_cast<qint64>(size.width()) * size.height() <= maxPixels;
}

QImage readAtMost(QImageReader& reader, QSize natural, QSize target)
{
    const bool smaller = target.width() < natural.width() && target.height() < natural.height();
    const QImage::Format format = reader.imageFormat();
    const bool oneBit = format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
    if (smaller && !oneBit)
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (smaller && oneBit && !image.isNull())
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied).scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage decodeCovering(const QByteArray& bytes, QSize room, qint64 maxPixels)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize natural = reader.size();
    if (natural.isValid() && !fits(natural, maxPixels)) {
        Log::warning(QStringLiteral("A picture of the configuration is not drawn: its header announces %1 × %2 pixels, more than the %3 it may have.")
                         .arg(natural.width())
                         .arg(natural.height())
                         .arg(maxPixels));
        return {};
    }
    if (!natural.isValid() || room.isEmpty())
        return reader.read();
    return readAtMost(reader, natural, natural.scaled(room, Qt::KeepAspectRatioByExpanding));
}

} // namespace panel::ImageLimits
