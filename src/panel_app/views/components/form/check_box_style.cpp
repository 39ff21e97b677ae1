/*
 * Draws check boxes and their focus ring in the program's look and leaves every other element to a
 * base style. pixelMetric() reports the box's size to Qt, drawPrimitive() centres a box of that
 * size in the given space and hands it to paintBox(), and subElementRect() makes room for the ring
 * that drawPrimitive() strokes.
 */
#include "panel_app/views/components/form/check_box_style.h"

#include "panel_app/platform/ui/theme.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleOption>

namespace panel {

// Passing the name makes the proxy create a base style of its own; passing the application's style
// object would take ownership of it.
CheckBoxStyle::CheckBoxStyle()
    : QProxyStyle(QApplication::style()->name())
{
}

QStyle* CheckBoxStyle::shared()
{
    // A style must outlive every widget that uses it.
    static QPointer<CheckBoxStyle> style;
    // The application owns the style and deletes it at its end; the QPointer then reads null, so a
    // later application gets a new one.
    if (!style) {
        style = new CheckBoxStyle;
        style->setParent(qApp);
    }
    return style;
}

void CheckBoxStyle::paintBox(QPainter& painter, const QRectF& box, bool checked)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (checked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::current().primaryColor());
        painter.drawRoundedRect(box, 2, 2);
        // In a box of 18 at the origin the tick runs from (4, 9) through (7.5, 13) to (14, 5).
        QPainterPath tick;
        tick.moveTo(box.left() + 4, box.center().y());
        tick.lineTo(box.left() + 7.5, box.bottom() - 5);
        tick.lineTo(box.right() - 4, box.top() + 5);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    } else {
        painter.setPen(QPen(QColor(255, 255, 255, 179), 2));
        painter.setBrush(Qt::NoBrush);
        // A 2 px pen straddles its path, so the path is drawn in by 1 px to keep the outline
        // inside the box.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
    }
    painter.restore();
}

int CheckBoxStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight)
        return boxSize;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void CheckBoxStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    if (element == PE_IndicatorCheckBox) {
        const QRect rect = option->rect;
        const QRectF box(rect.x() + (rect.width() - boxSize) / 2.0, rect.y() + (rect.height() - boxSize) / 2.0, boxSize, boxSize);
        paintBox(*painter, box, option->state & State_On);
        return;
    }
    // The focus shows whenever the box has it, as a button's ring does (the
    // platform's style draws it only after a key moved the focus, and faint).
    if (element == PE_FrameFocusRect) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QColor(255, 255, 255, 230), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(option->rect).adjusted(1, 1, -1, -1), 3, 3);
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QRect CheckBoxStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    if (element == SE_CheckBoxFocusRect) {
        // Growing by 3 px and stroking the outer 2 leaves a gap of 1 px to the box. The ring is
        // cut to the widget's rectangle, as nothing outside it would be painted.
        const QRect box = QProxyStyle::subElementRect(SE_CheckBoxIndicator, option, widget);
        return box.adjusted(-3, -3, 3, 3).intersected(option->rect);
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

} // namespace panel
