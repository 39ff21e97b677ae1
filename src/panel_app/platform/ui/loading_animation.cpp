/*
 * Draws a faint ring with a brighter arc whose angle a looping animation advances between show and
 * hide, each step storing the angle and asking for a repaint.
 */
#include "panel_app/platform/ui/loading_animation.h"

#include "panel_app/platform/ui/animation.h"

#include <QPainter>
#include <QVariantAnimation>

using namespace std::chrono_literals;

namespace panel {

LoadingAnimation::LoadingAnimation(int size, QColor color, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
    , m_color(std::move(color))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LoadingAnimation::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    const auto period = Animation::scaled(1200ms);
    // With a zero period nothing starts, and the arc is painted standing still at its last angle.
    if (period.count() <= 0)
        return;
    // Made on the first start and reused; the duration is set at each start because the scaling
    // may have changed.
    if (!m_turn) {
        m_turn = new QVariantAnimation(this);
        m_turn->setStartValue(0.0);
        m_turn->setEndValue(360.0);
        m_turn->setLoopCount(-1);
        connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_angle = value.toReal();
            update();
        });
    }
    m_turn->setDuration(static_cast<int>(period.count()));
    m_turn->start();
}

void LoadingAnimation::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_turn)
        m_turn->stop();
}

void LoadingAnimation::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A size of 48 gives a pen of 4; from 24 down it stays 2.
    const qreal pen = std::max<qreal>(2.0, m_size / 12.0);
    // The stroke straddles its path, so without this inset the edge would cut it.
    const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    QColor faint = m_color;
    faint.setAlphaF(0.2);
    painter.setPen(QPen(faint, pen));
    painter.drawEllipse(box);
    painter.setPen(QPen(m_color, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree, anticlockwise.
    painter.drawArc(box, static_cast<int>(-m_angle * 16), 100 * 16);
}

} // namespace panel
