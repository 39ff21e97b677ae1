#include "panel_app/platform/ui/icon_cache.h"

#include "panel_app/platform/assets.h"
#include "panel_app/utils/logger/logger.h"

#include <QBuffer>
#include <QCache>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <functional>

namespace panel::IconCache {

namespace {

// About 16 MiB of pixels (the cost is in KiB).
constexpr int cacheCost = 16 * 1024;

QCache<QString, QPixmap>& cache()
{
    static QCache<QString, QPixmap> pixmaps(cacheCost);
    return pixmaps;
}

// A PNG (the program's own images) is read as one, without asking every
// image plugin first: guessing loads them all, a cost on the first frame.
// None when the bytes are no PNG.
QImage readPng(const QByteArray& bytes)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(signature))
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QString keyOf(const QString& source, QSizeF size, const std::optional<QColor>& color, qreal dpr)
{
    return QStringLiteral("%1|%2x%3|%4|%5")
        .arg(source)
        .arg(size.width())
        .arg(size.height())
        .arg(color ? QString::number(color->rgba(), 16) : QStringLiteral("-"))
        .arg(dpr);
}

QString digestOf(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// The box: the given width and height, the source's own where one is missing.
QSizeF boxFor(QSizeF requested, QSizeF natural)
{
    return {requested.width() > 0 ? requested.width() : natural.width(), requested.height() > 0 ? requested.height() : natural.height()};
}

QRectF fitted(QSizeF content, QSizeF box)
{
    if (content.isEmpty())
        return {QPointF(), box};
    const QSizeF size = content.scaled(box, Qt::KeepAspectRatio);
    return {QPointF((box.width() - size.width()) / 2, (box.height() - size.height()) / 2), size};
}

QPixmap finish(QImage& canvas, const std::optional<QColor>& color, qreal dpr)
{
    if (color) {
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(canvas.rect(), *color);
    }
    QPixmap pixmap = QPixmap::fromImage(canvas);
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

// Renders with `draw` into the fitted rectangle of a transparent canvas.
template<typename Draw>
QPixmap render(QSizeF natural, QSizeF requested, const std::optional<QColor>& color, qreal dpr, Draw draw)
{
    const QSizeF box = boxFor(requested, natural);
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(box.width() * dpr))), std::max(1, static_cast<int>(std::ceil(box.height() * dpr))));
    QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(dpr, dpr);
        draw(painter, fitted(natural, box));
    }
    return finish(canvas, color, dpr);
}

QPixmap cached(const QString& key, const std::function<QPixmap()>& make)
{
    if (QPixmap* hit = cache().object(key))
        return *hit;
    QPixmap made = make();
    if (made.isNull())
        return made;
    const int cost = std::max<qsizetype>(1, static_cast<qsizetype>(made.width()) * made.height() * 4 / 1024);
    cache().insert(key, new QPixmap(made), cost);
    return made;
}

QPixmap renderSvg(const QByteArray& xml, QSizeF size, const std::optional<QColor>& color, qreal dpr)
{
    QSvgRenderer renderer(xml);
    if (!renderer.isValid())
        return {};
    return render(renderer.defaultSize(), size, color, dpr,
        [&renderer](QPainter& painter, const QRectF& target) { renderer.render(&painter, target); });
}

} // namespace

QPixmap glyph(const QString& name, QSizeF size, std::optional<QColor> color, qreal devicePixelRatio)
{
    return cached(keyOf(QStringLiteral("glyph:") + name, size, color, devicePixelRatio), [&]() -> QPixmap {
        const std::optional<QByteArray> xml = Assets::read(QStringLiteral("assets/svg/") + name + QStringLiteral(".svg"));
        if (!xml) {
            // Once per name: a missing glyph is painted very often.
            static QSet<QString> reported;
            if (!reported.contains(name)) {
                reported.insert(name);
                Log::warning(QStringLiteral("The icon `%1` is not among the assets.").arg(name));
            }
            return {};
        }
        return renderSvg(*xml, size, color, devicePixelRatio);
    });
}

QPixmap svg(const QByteArray& xml, QSizeF size, std::optional<QColor> color, qreal devicePixelRatio)
{
    return cached(keyOf(QStringLiteral("svg:") + digestOf(xml), size, color, devicePixelRatio),
        [&] { return renderSvg(xml, size, color, devicePixelRatio); });
}

QPixmap image(const QByteArray& bytes, QSizeF size, std::optional<QColor> color, qreal devicePixelRatio)
{
    return cached(keyOf(QStringLiteral("image:") + digestOf(bytes), size, color, devicePixelRatio), [&]() -> QPixmap {
        QImage source = readPng(bytes);
        if (source.isNull() && !source.loadFromData(bytes))
            return {};
        return render(source.size(), size, color, devicePixelRatio,
            [&source](QPainter& painter, const QRectF& target) { painter.drawImage(target, source); });
    });
}

std::optional<QSizeF> naturalSize(const QByteArray& xml)
{
    QSvgRenderer renderer(xml);
    if (!renderer.isValid())
        return std::nullopt;
    return QSizeF(renderer.defaultSize());
}

void clear()
{
    cache().clear();
}

} // namespace panel::IconCache
