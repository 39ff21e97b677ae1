/*
 * Draws a line of text and reports a left tap on it. The widget sizes itself to its text, so the
 * tap area that the mouse handlers check follows each `setText`.
 */
#include "panel_app/views/components/touch/page_title.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace panel {

PageTitle::PageTitle(const QString& text, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("page-title"));
    setText(text);
}

QFont PageTitle::titleFont() const
{
    QFont f = font();
    f.setPixelSize(pixelSize);
    return f;
}

void PageTitle::setText(const QString& text)
{
    m_text = text;
    resize(sizeHint());
    update();
}

QSize PageTitle::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    const int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text)));
    // At 26 pixels this is 28.08 rounded up to 29, so the minimum of 25 below does not come into
    // play.
    const int height = static_cast<int>(std::ceil(pixelSize * 1.08));
    return {std::max(120, width), std::max(25, height)};
}

void PageTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(titleFont());
    painter.setPen(QColor::fromRgba(color));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

void PageTitle::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Pressing another button while the left one is held clears the flag and so cancels the tap.
    m_pressed = event->button() == Qt::LeftButton;
}

void PageTitle::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const bool tapped = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before the callback runs, so no member is written after it.
    m_pressed = false;
    if (tapped && m_onTap)
        m_onTap();
}

} // namespace panel
