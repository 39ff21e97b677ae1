#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointF>

class QPainter;
class QPainterPath;
class QWidget;

// Shadows, glows and opacity drawn by the widgets themselves. A
// QGraphicsEffect would do the same, but only one fits on a widget and each
// renders its widget off screen first, which is slow for grids of cells.
namespace panel::Effects {

// A soft shadow of `shape`: the shape grown by `spread` and moved by
// `offset` in `color`, fading out over `blur` pixels beyond that. Paint it
// before the shape.
void paintShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, qreal blur, qreal spread = 0, QPointF offset = {});

// A glow inside `shape`: `color` at its edge, fading out inwards over `blur` pixels.
void paintInnerGlow(QPainter& painter, const QPainterPath& shape, const QColor& color, qreal blur);

// `shape` filled with `color` at `center`, fading out to nothing at `radius`.
void paintRadialGlow(QPainter& painter, const QPainterPath& shape, QPointF center, qreal radius, const QColor& color);

// Painted opacity: a widget that paints itself multiplies its painter's
// opacity by effectiveOpacity(this), which takes in its ancestors' values,
// so a whole cell (the source of a drag, say) fades as one.
void setOpacity(QWidget* widget, qreal opacity);
qreal opacity(const QWidget* widget);
qreal effectiveOpacity(const QWidget* widget);

// What `widget` and its children draw, on a transparent ground: a copy that
// shows the widget itself, where QWidget::grab would put it on the window
// colour.
QPixmap snapshot(QWidget* widget);

} // namespace panel::Effects
