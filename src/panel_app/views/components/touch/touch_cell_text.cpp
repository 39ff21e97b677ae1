/*
 * Turns a string into a line that is already elided, measured and shaped, and paints such a line
 * centred in a box. Shaping runs once for a given font, width limit and text while the entry stays
 * cached; callers get copies. Text with control characters or separators is measured but left for
 * the painter to lay out.
 */
#include "panel_app/views/components/touch/touch_cell_text.h"

#include <QCache>
#include <QTextLayout>

#include <algorithm>

namespace panel {

ShapedLine shapedLine(const QString& text, const QFont& font, const QFontMetricsF& metrics, qreal widthLimit)
{
    static QCache<QString, ShapedLine> lines(512);
    // The separator keeps the fields apart: without it width 1 with text "23" and width 12 with
    // text "3" would share an entry. `metrics` is not in the key, so it must belong to `font`.
    const QString key = font.key() + QChar(u'\x1f') + QString::number(widthLimit) + QChar(u'\x1f') + text;
    if (const ShapedLine* known = lines.object(key))
        return *known;
    auto* line = new ShapedLine;
    line->text = metrics.elidedText(text, Qt::ElideRight, widthLimit);
    line->width = metrics.horizontalAdvance(line->text);
    line->plain = std::none_of(line->text.begin(), line->text.end(),
        [](QChar c) { return c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator; });
    if (line->plain && !line->text.isEmpty()) {
        QTextLayout layout(line->text, font);
        layout.beginLayout();
        QTextLine laid = layout.createLine();
        laid.setLineWidth(0x01000000);
        layout.endLayout();
        line->advance = laid.horizontalAdvance();
        line->natural = laid.naturalTextWidth();
        line->glyphs = QStaticText(line->text);
        line->glyphs.setTextFormat(Qt::PlainText);
        line->glyphs.prepare(QTransform(), font);
    }
    // Copied before insert(), which gives the object to the cache; from then on the cache may
    // delete it.
    const ShapedLine result = *line;
    lines.insert(key, line);
    return result;
}

void drawShapedLine(QPainter& painter, const QRectF& box, const ShapedLine& line, const QFontMetricsF& metrics)
{
    if (line.text.isEmpty())
        return;
    if (!line.plain) {
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, line.text);
        return;
    }
    const qreal top = box.top() + (box.height() - metrics.height()) / 2;
    const QRectF bounds(box.left() + (box.width() - line.natural) / 2, top, line.natural, metrics.height());
    // Clipping costs a save and restore, so only a line that sticks out of its box pays for it.
    const bool clipped = !box.contains(bounds);
    if (clipped) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    painter.drawStaticText(QPointF(box.left() + (box.width() - line.advance) / 2, top), line.glyphs);
    if (clipped)
        painter.restore();
}

} // namespace panel
