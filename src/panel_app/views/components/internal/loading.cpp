#include "panel_app/views/components/internal/loading.h"

#include "panel_app/platform/ui/animation.h"

#include <QImage>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace panel {

namespace {
// The shimmer's two passes alternate in length.
constexpr std::chrono::milliseconds longPass{1200};
constexpr std::chrono::milliseconds shortPass{1000};

// The veil blended over the ground once, by the painter's own arithmetic.
QColor veiled(QColor ground)
{
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(ground);
    QPainter(&pixel).fillRect(pixel.rect(), QColor::fromRgba(Loading::baseColor));
    return pixel.pixelColor(0, 0);
}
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

void Loading::setGround(QColor ground)
{
    m_veiledGround = ground.alpha() == 255 ? std::optional<QColor>(veiled(ground)) : std::nullopt;
    update();
}

void Loading::paintEvent(QPaintEvent*)
{
    const QRect bar = barRect();
    if (bar.isEmpty())
        return;
    // The band sweeps in the base colour itself, so the card looks the same
    // at every phase: a flat fill draws those pixels without a gradient's
    // per-pixel work (the desktop's loading placeholder has 26 cards).
    static_assert(baseColor == highlightColor, "a band of its own colour needs the gradient");
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    const int reach = static_cast<int>(std::ceil(radius));
    // Over a known ground on whole device pixels, every pixel beyond the
    // corners is covered whole: the veil there is the ground veiled, a
    // memory fill where blending would touch every pixel.
    const qreal ratio = devicePixelRatioF();
    if (m_veiledGround && ratio == std::floor(ratio) && bar.width() >= 2 * reach && bar.height() >= 2 * reach) {
        painter.fillRect(bar.adjusted(reach, 0, -reach, 0), *m_veiledGround);
        painter.fillRect(QRect(bar.left(), bar.top() + reach, reach, bar.height() - 2 * reach), *m_veiledGround);
        painter.fillRect(QRect(bar.right() + 1 - reach, bar.top() + reach, reach, bar.height() - 2 * reach), *m_veiledGround);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor::fromRgba(baseColor));
        // Each corner as a quarter of a bar twice its size, drawn only there.
        for (const bool right : {false, true}) {
            for (const bool bottom : {false, true}) {
                const QRect box(right ? bar.right() + 1 - 2 * reach : bar.left(), bottom ? bar.bottom() + 1 - 2 * reach : bar.top(), 2 * reach,
                    2 * reach);
                painter.setClipRect(QRect(box.left() + (right ? reach : 0), box.top() + (bottom ? reach : 0), reach, reach));
                painter.drawRoundedRect(QRectF(box), radius, radius);
            }
        }
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor::fromRgba(baseColor));
    painter.drawRoundedRect(QRectF(bar), radius, radius);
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
