#include "panel_app/views/components/internal/loading.h"

#include "panel_app/platform/ui/animation.h"

#include <QPainter>
#include <QVariantAnimation>

namespace panel {

namespace {
// The shimmer's two passes alternate in length.
constexpr std::chrono::milliseconds longPass{1200};
constexpr std::chrono::milliseconds shortPass{1000};
} // namespace

Loading::Loading(std::optional<int> height, QMargins margin, QWidget* parent)
    : QWidget(parent)
    , m_margin(margin)
{
    setObjectName(QStringLiteral("loading"));
    if (height) {
        setFixedHeight(*height + margin.top() + margin.bottom());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    m_shimmer = new QVariantAnimation(this);
    m_shimmer->setStartValue(0.0);
    m_shimmer->setEndValue(1.0);
    m_shimmer->setEasingCurve(QEasingCurve::InOutSine);
    connect(m_shimmer, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_shimmer, &QAbstractAnimation::finished, this, [this] {
        m_longPass = !m_longPass;
        if (isVisible())
            startPass();
    });
}

QRect Loading::barRect() const
{
    return rect().marginsRemoved(m_margin);
}

void Loading::paintEvent(QPaintEvent*)
{
    const QRectF bar = barRect();
    if (bar.isEmpty())
        return;
    // The band sweeps in the base colour itself, so the card looks the same
    // at every phase: a flat fill draws those pixels without a gradient's
    // per-pixel work (the desktop's loading placeholder has 26 cards).
    static_assert(baseColor == highlightColor, "a band of its own colour needs the gradient");
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(baseColor));
    painter.drawRoundedRect(bar, radius, radius);
}

void Loading::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    startPass();
}

void Loading::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_shimmer->stop();
}

void Loading::startPass()
{
    const auto length = Animation::scaled(m_longPass ? longPass : shortPass);
    // Without animations (tests) the bar stands still.
    if (length.count() <= 0 || m_shimmer->state() == QAbstractAnimation::Running)
        return;
    m_shimmer->setDuration(static_cast<int>(length.count()));
    m_shimmer->start();
}

} // namespace panel
