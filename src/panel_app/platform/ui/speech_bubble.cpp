/*
 * Draws a text label with a bubble behind it as one united path; the layout's bottom margin, the
 * size hint and the painting all reserve the same tail height, so they must change together.
 */
#include "panel_app/platform/ui/speech_bubble.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace panel {

SpeechBubble::SpeechBubble(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(text, this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setObjectName(QStringLiteral("speech-bubble-text"));
    m_label->setStyleSheet(QStringLiteral("color: black; font-size: 14px; background: transparent;"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8 + tailHeight);
    layout->addWidget(m_label);
    resize(sizeHint());
}

QString SpeechBubble::text() const
{
    return m_label->text();
}

QSize SpeechBubble::sizeHint() const
{
    // 24 and 16 are the layout's side and top-and-bottom margins added up (12 + 12, 8 + 8).
    return m_label->sizeHint() + QSize(24, 16 + tailHeight);
}

void SpeechBubble::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.5, 0.5, width() - 1.0, height() - 1.0 - tailHeight);
    QPainterPath path;
    path.addRoundedRect(box, 6, 6);
    QPainterPath tail;
    // The tail starts one pixel inside the box so that the two shapes overlap and unite without a
    // seam.
    tail.moveTo(12, box.bottom() - 1);
    tail.lineTo(16, box.bottom() + tailHeight);
    tail.lineTo(24, box.bottom() - 1);
    tail.closeSubpath();
    painter.fillPath(path.united(tail), Qt::white);
}

} // namespace panel
