/*
 * Paints soft edges by stacking translucent fills or strokes. The shadow and the inner glow share
 * one scheme: the blur width decides the number of layers, and each layer gets a part of the
 * colour's alpha so that the whole stack reaches it. Opacity works apart from that: the values sit
 * on the widgets as a property and are multiplied up the parent chain when asked for.
 */
#include "panel_app/platform/ui/painted_effects.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace panel::Effects {

namespace {

constexpr const char* opacityProperty = "panelPaintedOpacity";
// Enough steps for a smooth fade; more only cost time.
constexpr int maxSteps = 12;

int stepsFor(qreal blur)
{
    // About one layer per pixel of blur, rounded up: 2.5 gives 3, and 30 is held at 12.
    return std::clamp(static_cast<int>(std::ceil(blur)), 1, maxSteps);
}

// The colour of one of `steps` layers that, stacked, add up to `color`.
QColor layerColor(const QColor& color, int steps)
{
    QColor layer = color;
    // What shows through n layers is (1 - a)^n, so the n-th root spreads the alpha evenly: 0.75
    // over 2 steps gives 0.5 each, and 1 - 0.5 * 0.5 is 0.75 again.
    layer.setAlphaF(static_cast<float>(1.0 - std::pow(1.0 - color.alphaF(), 1.0 / steps)));
    return layer;
}

QPainterPath grown(const QPainterPath& shape, qreal by)
{
    if (by <= 0)
        return shape;
    QPainterPathStroker stroker;
    // A stroke lies half on each side of the outline, so twice the width reaches `by` outwards;
    // the union hides the inner half.
    stroker.setWidth(2 * by);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    return shape.united(stroker.createStroke(shape)).simplified();
}

} // namespace

void paintShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, qreal blur, qreal spread, QPointF offset)
{
    if (color.alpha() == 0 || shape.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(offset);
    if (blur <= 0) {
        painter.fillPath(grown(shape, spread), color);
    } else {
        // Rings from the outermost inwards: the core gets every layer, the
        // rim only one, which reads as a blurred edge.
        const int steps = stepsFor(blur);
        const QColor layer = layerColor(color, steps);
        for (int step = steps; step >= 1; --step)
            painter.fillPath(grown(shape, spread + blur * step / steps), layer);
    }
    painter.restore();
}

void paintInnerGlow(QPainter& painter, const QPainterPath& shape, const QColor& color, qreal blur)
{
    if (color.alpha() == 0 || shape.isEmpty() || blur <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.setBrush(Qt::NoBrush);
    const int steps = stepsFor(blur);
    const QColor layer = layerColor(color, steps);
    for (int step = 1; step <= steps; ++step) {
        // The clip drops the outer half of the pen, so a step reaches blur * step / steps inwards
        // and the edge itself collects all layers.
        painter.setPen(QPen(layer, 2 * blur * step / steps));
        painter.drawPath(shape);
    }
    painter.restore();
}

void paintRadialGlow(QPainter& painter, const QPainterPath& shape, QPointF center, qreal radius, const QColor& color)
{
    if (radius <= 0 || color.alpha() == 0)
        return;
    QRadialGradient gradient(center, radius);
    QColor clear = color;
    clear.setAlpha(0);
    gradient.setColorAt(0, color);
    gradient.setColorAt(1, clear);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, gradient);
    painter.restore();
}

void setOpacity(QWidget* widget, qreal value)
{
    if (!widget)
        return;
    widget->setProperty(opacityProperty, std::clamp(value, 0.0, 1.0));
    widget->update();
}

qreal opacity(const QWidget* widget)
{
    const QVariant value = widget ? widget->property(opacityProperty) : QVariant();
    return value.isValid() ? value.toReal() : 1.0;
}

qreal effectiveOpacity(const QWidget* widget)
{
    qreal result = 1.0;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        result *= opacity(w);
        // A window's own value counts, but not that of the window it belongs to.
        if (w->isWindow())
            break;
    }
    return result;
}

QPixmap snapshot(QWidget* widget)
{
    const qreal ratio = widget->devicePixelRatioF();
    QPixmap picture(widget->size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    // DrawWindowBackground is left out of the flags, so the ground stays transparent.
    widget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

} // namespace panel::Effects
