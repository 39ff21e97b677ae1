/*
 * Draws one line of text and, when it is wider than the room between the side margins, paints it
 * with a gradient pen that ends transparent at the right. The setters store a value and ask for a
 * repaint, and those that change the size hint tell the layout too. Measuring and painting both
 * use textFont(), so the hint and the overflow test go by the same pixel size.
 */
#include "panel_app/views/components/form/fading_label.h"

#include "panel_app/platform/ui/painted_effects.h"

#include <QLinearGradient>
#include <QPainter>

namespace panel {

namespace {

constexpr qreal fadeLength = 24;

} // namespace

FadingLabel::FadingLabel(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
}

void FadingLabel::setText(const QString& text)
{
    m_text = text;
    updateGeometry();
    update();
}

void FadingLabel::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void FadingLabel::setPixelSize(int pixelSize)
{
    m_pixelSize = pixelSize;
    updateGeometry();
    update();
}

void FadingLabel::setSideMargin(int margin)
{
    m_margin = margin;
    updateGeometry();
    update();
}

QFont FadingLabel::textFont() const
{
    QFont font = this->font();
    font.setPixelSize(m_pixelSize);
    return font;
}

QSize FadingLabel::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    return {metrics.horizontalAdvance(m_text) + 2 * m_margin, metrics.height()};
}

void FadingLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(Effects::effectiveOpacity(this));
    painter.setFont(textFont());
    const QRectF area = QRectF(rect()).adjusted(m_margin, 0, -m_margin, 0);
    const qreal needed = QFontMetricsF(textFont()).horizontalAdvance(m_text);
    QPen pen(m_color);
    if (needed > area.width() && area.width() > 0) {
        // The fade covers the last 24 px, or the whole area when that is narrower: an area from 0
        // to 100 fades from 76 to 100, one 10 px wide from its left edge.
        QLinearGradient fade(area.right() - std::min(fadeLength, area.width()), 0, area.right(), 0);
        fade.setColorAt(0, m_color);
        fade.setColorAt(1, Qt::transparent);
        pen = QPen(QBrush(fade), 1);
    }
    painter.setPen(pen);
    painter.setClipRect(area);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

} // namespace panel
