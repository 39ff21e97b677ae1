#pragma once

#include <QRectF>

namespace panel {

// A layout element's place: left, top, right and bottom in logical pixels
// from the top left of the page area. Kept as the four stored numbers, so a
// rectangle read back is exactly the one written; on a page it identifies
// its element.
struct TouchRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    double width() const { return right - left; }
    double height() const { return bottom - top; }
    QRectF toRectF() const { return QRectF(QPointF(left, top), QPointF(right, bottom)); }

    bool operator==(const TouchRect& other) const = default;
};

} // namespace panel
