/*
 * Shows a glyph, SVG text or raster image in a box whose size is settled once, in the constructor.
 * A side that isn't given is measured from the source by naturalSizeOf. Painting asks pixmap() for
 * the icon at the current colour, pixel ratio and pixel bound, so the setters only store a value
 * and request a repaint. A source that can't be measured or rendered leaves the widget empty
 * instead of raising an error.
 */
#include "panel_app/views/components/icon/icon_view.h"

#include "panel_app/platform/core/assets.h"
#include "panel_app/platform/ui/icon_cache.h"
#include "panel_app/platform/ui/painted_effects.h"

#include <QPainter>

#include <cmath>

namespace panel {

namespace {

// Gives none when the glyph file can't be read or the picture exceeds the icon bound; the
// constructor then uses 0 for the missing side.
std::optional<QSizeF> naturalSizeOf(IconView::Source source, const QByteArray& data)
{
    switch (source) {
    case IconView::Source::glyph: {
        const auto xml = Assets::read(QStringLiteral("assets/svg/") + QString::fromUtf8(data) + QStringLiteral(".svg"));
        return xml ? IconCache::naturalSize(*xml) : std::nullopt;
    }
    case IconView::Source::svg:
        return IconCache::naturalSize(data);
    case IconView::Source::image: {
        // A picture past an icon's bound takes no room of its size: it is
        // not drawn.
        const std::optional<QSize> size = ImageLimits::announcedSize(data, ImageLimits::maxIconPixels);
        return size && ImageLimits::fits(*size, ImageLimits::maxIconPixels) ? std::optional<QSizeF>(QSizeF(*size)) : std::nullopt;
    }
    }
    return std::nullopt;
}

} // namespace

IconView::IconView(Source source, QByteArray bytes, std::optional<double> width, std::optional<double> height, std::optional<QColor> color,
    QWidget* parent)
    : QWidget(parent)
    , m_source(source)
    , m_data(std::move(bytes))
    , m_color(color)
{
    // The source's own size only where a side is not given.
    std::optional<QSizeF> natural;
    // Measuring may read an asset or parse the data, so it is skipped when both sides are given.
    if (!width || !height)
        natural = naturalSizeOf(m_source, m_data);
    m_box = QSizeF(width ? *width : (natural ? natural->width() : 0), height ? *height : (natural ? natural->height() : 0));
    // Widgets have whole-pixel sizes, so a 12.5 px side gets a 13 px widget while m_box keeps 12.5
    // for rendering.
    setFixedSize(static_cast<int>(std::ceil(m_box.width())), static_cast<int>(std::ceil(m_box.height())));
    setAttribute(Qt::WA_TranslucentBackground);
}

QString IconView::glyphName() const
{
    return m_source == Source::glyph ? QString::fromUtf8(m_data) : QString();
}

void IconView::setColor(std::optional<QColor> color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void IconView::setMaxPixels(qint64 maxPixels)
{
    if (maxPixels == m_maxPixels)
        return;
    // Only the drawing bound changes; the box keeps the size it got at construction.
    m_maxPixels = maxPixels;
    update();
}

QPixmap IconView::pixmap() const
{
    // A side of 0 means there is nothing to render, so the cache isn't asked.
    if (m_box.isEmpty())
        return {};
    // Read at each call, so the icon is rendered for the pixel ratio of the screen the widget is
    // on now.
    const qreal dpr = devicePixelRatioF();
    switch (m_source) {
    case Source::glyph:
        return IconCache::glyph(QString::fromUtf8(m_data), m_box, m_color, dpr);
    case Source::svg:
        return IconCache::svg(m_data, m_box, m_color, dpr);
    case Source::image:
        return IconCache::image(m_data, m_box, m_color, dpr, m_maxPixels);
    }
    return {};
}

QSize IconView::sizeHint() const
{
    return {static_cast<int>(std::ceil(m_box.width())), static_cast<int>(std::ceil(m_box.height()))};
}

void IconView::paintEvent(QPaintEvent*)
{
    const QPixmap icon = pixmap();
    if (icon.isNull())
        return;
    QPainter painter(this);
    painter.setOpacity(Effects::effectiveOpacity(this));
    // The size in logical pixels, as the widget's own: a 40 px pixmap at ratio 2 counts as 20 and
    // in a 32 px widget starts at 6.
    const QSizeF size = icon.deviceIndependentSize();
    painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), icon);
}

} // namespace panel
