/*
 * Paints one line of text, shortened to the widget's current width. The setters store a value and
 * ask for a repaint; the shortening is worked out afresh at each paint, so a resize needs no step
 * of its own.
 */
#include "panel_app/views/device/elided_label.h"

#include <QPainter>

namespace panel::detail {

ElidedLabel::ElidedLabel(const QString& text, QColor color, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
{
    // Ignored lets a layout make the cell narrower than its text, which is when the ellipsis comes
    // in.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    update();
}

void ElidedLabel::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void ElidedLabel::setBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

QString ElidedLabel::shownText() const
{
    QString oneLine = m_text;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return fontMetrics().elidedText(oneLine, Qt::ElideRight, width());
}

QSize ElidedLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color);
    painter.drawText(rect(), static_cast<int>(m_alignment | Qt::TextSingleLine), shownText());
}

} // namespace panel::detail
