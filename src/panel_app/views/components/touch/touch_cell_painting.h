#pragma once

#include "panel_app/domain/value/touch_button_shape.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace panel {

// The drawing shared by the grid and matrix cells.
namespace TouchCellPainting {

// `rect` with `radius` on the corners that `shape` owns: all four for
// `entire`, the left ones for `leftPart`, the right ones for `rightPart`.
QPainterPath shapePath(const QRectF& rect, TouchButtonShape shape, qreal radius);

// The soft shadow of a cell (black at 12 %, blur 1, spread 1): the shape
// grown by two pixels, drawn before the cell. Painted as the grown rounded
// shape itself, since growing a general path costs more than a whole cell.
void paintCellShadow(QPainter& painter, const QRectF& rect, TouchButtonShape shape, qreal radius);

// A 2-pixel dashed line (dashes of 13, gaps of 7) along `path`.
void paintDashedOutline(QPainter& painter, const QPainterPath& path, const QColor& color);

// The glow of a held button: the primary colour from 32 % at a point on the
// vertical middle line 70 % of the way up to the top edge, fading out at a
// radius of the shorter side.
void paintPressGlow(QPainter& painter, const QPainterPath& path, const QRectF& layer, const QColor& primary);

// `color` at `opacity` (0 to 1) of its own alpha.
QColor withOpacity(QColor color, qreal opacity);

// Whether a cell under the pointer shows its hover tint. The panel is a
// touch screen: no pointer rests there, yet the one a tap leaves behind
// stays on the cell until the next tap elsewhere.
bool hoverShown();

} // namespace TouchCellPainting

} // namespace panel
