#include "panel_app/platform/ui/icon_cache.h"

#include "panel_app/domain/image_limits.h"
#include "panel_app/platform/core/assets.h"
#include "panel_app/platform/ui/icon_turns.h"
#include "panel_app/utils/logger/logger.h"

#include <QCache>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>

namespace panel::IconCache {

namespace {

// Pixels kept, in KiB: several pages' worth of icons at the size they are
// drawn, so that a page shown again finds its icons here. A page's icons
// cover at most a sixth of the screen (four tenths of each cell's side),
// about 5 MiB on a 4K screen.
constexpr int cacheCost = 32 * 1024;

QCache<QString, QPixmap>& cache()
{
    static QCache<QString, QPixmap> pixmaps(cacheCost);
    return pixmaps;
}

// Pictures refused for their bound (by digest and bound), each reported
// once: a refused one is painted as often as any other, and is not read
// again.
QSet<QString>& refusedImages()
{
    static QSet<QString> reported;
    return reported;
}

// Icons that rendered to nothing (a document the renderer can't read, bytes
// that are no picture), by key: one waiting for its turn would otherwise be
// asked for again after every turn.
QSet<QString>& undrawable()
{
    static QSet<QString> keys;
    return keys;
}

QString refusalKey(const QString& digest, qint64 maxPixels)
{
    return digest + QLatin1Char('|') + QString::number(maxPixels);
}

void reportRefused(const QString& key, const QString& subject, const QString& reason)
{
    if (refusedImages().contains(key))
        return;
    refusedImages().insert(key);
    Log::warning(QStringLiteral("%1 of the configuration is not drawn: %2.").arg(subject, reason));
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

// The picture decoded at the size it is drawn (a large one shown small
// keeps only the pixels shown, a drawing is rendered at that size), drawn
// into its box; null when the bytes are no picture, or refused for its
// bound, which `onRefused` hears.
QPixmap decoded(const QByteArray& bytes, QSizeF size, const std::optional<QColor>& color, qreal dpr, qint64 maxPixels,
    const std::function<void(const QString& reason)>& onRefused)
{
    QSize natural;
    const ImageLimits::DecodeOptions options{.drawnSize = [&](QSize own) {
        natural = own;
        const QRectF target = fitted(own, boxFor(size, own));
        return QSize(std::max(1, static_cast<int>(std::ceil(target.width() * dpr))), std::max(1, static_cast<int>(std::ceil(target.height() * dpr))));
    }};
    const ImageLimits::Decoded decoded = ImageLimits::decode(bytes, maxPixels, options);
    if (decoded.refusal) {
        onRefused(*decoded.refusal);
        return {};
    }
    if (decoded.image.isNull())
        return {};
    const QImage& source = decoded.image;
    return render(natural, size, color, dpr, [&source](QPainter& painter, const QRectF& place) { painter.drawImage(place, source); });
}

// The icon under `key` as `make` renders it, now while this turn has time,
// else the transparent room of its box while it waits for a later turn.
QPixmap inTurn(const QString& key, QSizeF size, qreal dpr, std::function<QPixmap()> make)
{
    if (QPixmap* hit = cache().object(key))
        return *hit;
    if (undrawable().contains(key))
        return {};
    IconTurns& turns = IconTurns::instance();
    QPixmap made;
    if (turns.renderNow([&made, &make] { made = make(); })) {
        if (made.isNull())
            undrawable().insert(key);
        return made;
    }
    turns.wait(key, [key, make = std::move(make)] {
        if (make().isNull())
            undrawable().insert(key);
    });
    QPixmap room(std::max(1, static_cast<int>(std::ceil(size.width() * dpr))), std::max(1, static_cast<int>(std::ceil(size.height() * dpr))));
    room.fill(Qt::transparent);
    room.setDevicePixelRatio(dpr);
    return room;
}

} // namespace

QPixmap glyph(const QString& name, QSizeF size, std::optional<QColor> color, qreal devicePixelRatio)
{
    // Once per name: a glyph is painted very often.
    const auto reportOnce = [&name](const QString& text) {
        static QSet<QString> reported;
        if (!reported.contains(name)) {
            reported.insert(name);
            Log::warning(text);
        }
    };
    return cached(keyOf(QStringLiteral("glyph:") + name, size, color, devicePixelRatio), [&]() -> QPixmap {
        const std::optional<QByteArray> xml = Assets::read(QStringLiteral("assets/svg/") + name + QStringLiteral(".svg"));
        if (!xml) {
            reportOnce(QStringLiteral("The icon `%1` is not among the assets.").arg(name));
            return {};
        }
        // The program's own drawings hold to an icon's bound too.
        return decoded(*xml, size, color, devicePixelRatio, ImageLimits::maxIconPixels,
            [&](const QString& reason) { reportOnce(QStringLiteral("The icon `%1` is not drawn: %2.").arg(name, reason)); });
    });
}

QPixmap svg(const QByteArray& xml, QSizeF size, std::optional<QColor> color, qreal devicePixelRatio)
{
    const QString digest = digestOf(xml);
    const QString refused = refusalKey(digest, ImageLimits::maxIconPixels);
    if (refusedImages().contains(refused))
        return {};
    return cached(keyOf(QStringLiteral("svg:") + digest, size, color, devicePixelRatio), [&]() -> QPixmap {
        return decoded(xml, size, color, devicePixelRatio, ImageLimits::maxIconPixels,
            [&refused](const QString& reason) { reportRefused(refused, QStringLiteral("An SVG icon"), reason); });
    });
}

QPixmap image(const QByteArray& bytes, QSizeF size, std::optional<QColor> color, qreal devicePixelRatio, qint64 maxPixels)
{
    const QString digest = digestOf(bytes);
    const QString refused = refusalKey(digest, maxPixels);
    if (refusedImages().contains(refused))
        return {};
    return cached(keyOf(QStringLiteral("image:") + digest, size, color, devicePixelRatio), [&]() -> QPixmap {
        return decoded(bytes, size, color, devicePixelRatio, maxPixels,
            [&refused](const QString& reason) { reportRefused(refused, QStringLiteral("An image"), reason); });
    });
}

QPixmap svgInTurn(const QByteArray& xml, QSizeF size, std::optional<QColor> color, qreal devicePixelRatio)
{
    const QString digest = digestOf(xml);
    if (refusedImages().contains(refusalKey(digest, ImageLimits::maxIconPixels)))
        return {};
    return inTurn(keyOf(QStringLiteral("svg:") + digest, size, color, devicePixelRatio), size, devicePixelRatio,
        [xml, size, color, devicePixelRatio] { return svg(xml, size, color, devicePixelRatio); });
}

QPixmap imageInTurn(const QByteArray& bytes, QSizeF size, std::optional<QColor> color, qreal devicePixelRatio, qint64 maxPixels)
{
    const QString digest = digestOf(bytes);
    if (refusedImages().contains(refusalKey(digest, maxPixels)))
        return {};
    return inTurn(keyOf(QStringLiteral("image:") + digest, size, color, devicePixelRatio), size, devicePixelRatio,
        [bytes, size, color, devicePixelRatio, maxPixels] { return image(bytes, size, color, devicePixelRatio, maxPixels); });
}

std::optional<QSizeF> naturalSize(const QByteArray& xml)
{
    const std::optional<QSize> size = ImageLimits::announcedSize(xml, ImageLimits::maxIconPixels);
    return size ? std::optional<QSizeF>(QSizeF(*size)) : std::nullopt;
}

int keptCount()
{
    return static_cast<int>(cache().count());
}

void clear()
{
    cache().clear();
    refusedImages().clear();
    undrawable().clear();
    IconTurns::instance().clear();
}

} // namespace panel::IconCache
