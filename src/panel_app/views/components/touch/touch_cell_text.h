#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QStaticText>
#include <QString>

namespace panel {

// A line of a cell's text, elided to its width, measured and shaped once:
// a text-only cell is not kept as a picture (a whole cell of pixels for a
// line of text), and shaping its text again at every showing of its page
// would cost most of drawing it.
struct ShapedLine {
    QString text;
    qreal width = 0;
    // As the painter centres and clips a line in a box: by its advance, and
    // clipped when its natural width does not fit.
    qreal advance = 0;
    qreal natural = 0;
    QStaticText glyphs;
    // Line breaks and tabs, which the painter turns into spaces and stops.
    bool plain = true;
};

// `text` elided to `widthLimit` in `font` and shaped, from a cache of the
// most recent 512 lines (the window's thread only).
ShapedLine shapedLine(const QString& text, const QFont& font, const QFontMetricsF& metrics, qreal widthLimit);

// Draws `line` centred in `box` on one line, as drawText() with
// Qt::AlignCenter | Qt::TextSingleLine draws it, pixel for pixel.
void drawShapedLine(QPainter& painter, const QRectF& box, const ShapedLine& line, const QFontMetricsF& metrics);

} // namespace panel
