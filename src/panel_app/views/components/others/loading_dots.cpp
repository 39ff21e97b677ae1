/*
 * Paints a row of dots from a single phase that runs from 0 to 1 and repeats without end. Showing
 * the widget starts the animation and hiding stops it, so a hidden mark causes no repaints.
 */
#include "panel_app/views/components/others/loading_dots.h"

#include "panel_app/platform/ui/animation.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace panel {

namespace {

constexpr std::chrono::milliseconds cycle{1200};
constexpr int dotCount = 3;

} // namespace

LoadingDots::LoadingDots(QColor color, int side, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_phase = value.toReal();
        update();
    });
}

void LoadingDots::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    const std::chrono::milliseconds length = Animation::scaled(cycle);
    // With no length to run, the animation is not started and the dots stay at the phase they
    // have.
    if (length.count() <= 0)
        return;
    m_animation->setDuration(static_cast<int>(length.count()));
    m_animation->start();
}

void LoadingDots::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_animation->stop();
}

void LoadingDots::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    const qreal side = width();
    const qreal step = side / dotCount;
    // The radius at full swell: a 30 px side gives steps of 10 and a radius of 3.5, which leaves 3
    // px between two full dots.
    const qreal largest = step * 0.35;
    for (int i = 0; i < dotCount; ++i) {
        // Each dot swells in its own third of the cycle.
        const qreal t = std::fmod(m_phase + 1.0 - static_cast<qreal>(i) / dotCount, 1.0);
        // Half a sine wave, from 0.45 up to full size and back. At phase 0 the first dot has t = 0
        // and scale 0.45, while the second has t = 2/3 and scale about 0.93.
        const qreal scale = 0.45 + 0.55 * std::max(0.0, std::sin(t * M_PI));
        painter.drawEllipse(QPointF(step * (i + 0.5), side / 2), largest * scale, largest * scale);
    }
}

} // namespace panel
