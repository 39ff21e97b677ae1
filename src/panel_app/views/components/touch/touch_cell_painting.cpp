/*
 * Holds the shapes and effects that a cell's picture is put together from. `shapePath` gives the
 * outline that the shadow fills and that callers can pass to the dashed outline and the press
 * glow.
 */
#include "panel_app/views/components/touch/touch_cell_painting.h"

#include "panel_app/platform/platform.h"
#include "panel_app/platform/ui/painted_effects.h"

#include <QPainter>

#include <algorithm>

namespace panel::TouchCellPainting {

QPainterPath shapePath(const QRectF& rect, TouchButtonShape shape, qreal radius)
{
    // A part of a split button is rounded only on its outer side; the side where the two parts
    // meet keeps square corners.
    const bool left = shape != TouchButtonShape::rightPart;
    const bool right = shape != TouchButtonShape::leftPart;
    const qreal tl = left ? radius : 0;
    const qreal bl = left ? radius : 0;
    const qreal tr = right ? radius : 0;
    const qreal br = right ? radius : 0;
    QPainterPath path;
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    // Qt measures angles counter-clockwise from three o'clock, so going from 90 by -90 follows the
    // path clockwise from the top edge to the right one.
    if (tr > 0)
        path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    if (br > 0)
        path.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    if (bl > 0)
        path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    if (tl > 0)
        path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

void paintCellShadow(QPainter& painter, const QRectF& rect, TouchButtonShape shape, qreal radius)
{
    constexpr qreal reach = 2; // spread 1 and blur 1, in one layer
    // The radius grows with the rectangle, which keeps the shadow's rim equally wide around the
    // corners.
    painter.fillPath(shapePath(rect.adjusted(-reach, -reach, reach, reach), shape, radius + reach), QColor(0, 0, 0, 31));
}

void paintDashedOutline(QPainter& painter, const QPainterPath& path, const QColor& color)
{
    painter.save();
    QPen pen(color, 2);
    // Qt counts dashes in pen widths.
    pen.setDashPattern({13.0 / 2, 7.0 / 2});
    // With the 2-pixel pen the pattern gives dashes of 13 and gaps of 7 pixels; a square or round
    // cap would lengthen each dash and narrow the gaps.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void paintPressGlow(QPainter& painter, const QPainterPath& path, const QRectF& layer, const QColor& primary)
{
    // Lies 70 % of the way from the middle to the top edge: 15 pixels below the top of a layer 100
    // high.
    const QPointF centre(layer.center().x(), layer.center().y() - 0.7 * (layer.height() / 2));
    Effects::paintRadialGlow(painter, path, centre, std::min(layer.width(), layer.height()), withOpacity(primary, 0.32));
}

QColor withOpacity(QColor color, qreal opacity)
{
    // Scales the alpha the colour already has: 0.5 at an opacity of 0.32 becomes 0.16.
    color.setAlphaF(std::clamp(color.alphaF() * opacity, 0.0, 1.0));
    return color;
}

bool hoverShown()
{
    return !Platform::isPanel();
}

} // namespace panel::TouchCellPainting
