#include "panel_app/views/components/internal/loading.h"

#include "panel_app/platform/ui/animation.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <QVariantAnimation>

#include <cmath>
#include <utility>
#include <vector>

namespace panel {

namespace {
// The shimmer's two passes alternate in length.
constexpr std::chrono::milliseconds longPass{1200};
constexpr std::chrono::milliseconds shortPass{1000};

// The veil blended over the ground by the painter's own arithmetic, once
// per ground: a placeholder's cards lie on one or two grounds.
QColor veiled(QColor ground)
{
    static std::vector<std::pair<quint64, QColor>> known;
    const quint64 key = ground.rgba64();
    for (const auto& [seen, veil] : known) {
        if (seen == key)
            return veil;
    }
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(ground);
    QPainter(&pixel).fillRect(pixel.rect(), QColor::fromRgba(Loading::baseColor));
    known.emplace_back(key, pixel.pixelColor(0, 0));
    return known.back().second;
}

// The device pixels a point covers when the painter only scales by a
// whole number and moves by whole pixels; none otherwise.
std::optional<int> wholePixelScale(const QTransform& device)
{
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() || device.m11() < 1 || device.m11() != std::floor(device.m11())
        || device.dx() != std::floor(device.dx()) || device.dy() != std::floor(device.dy()))
        return std::nullopt;
    return static_cast<int>(device.m11());
}

// A bar twice the corners' reach on a side over `ground`, at `scale`
// device pixels a point: its quarters are the corners of every bar on
// that ground, drawn once for it and copied.
const QImage& cornerBox(QColor ground, int scale)
{
    struct Drawn {
        quint64 ground;
        int scale;
        QImage box;
    };
    static std::vector<Drawn> drawn;
    const quint64 key = ground.rgba64();
    for (const Drawn& known : drawn) {
        if (known.ground == key && known.scale == scale)
            return known.box;
    }
    const int side = 2 * static_cast<int>(std::ceil(Loading::radius));
    QImage box(QSize(side, side) * scale, QImage::Format_ARGB32_Premultiplied);
    box.setDevicePixelRatio(scale);
    box.fill(ground);
    {
        QPainter painter(&box);
        painter.setPen(Qt::NoPen);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor::fromRgba(Loading::baseColor));
        painter.drawRoundedRect(QRectF(0, 0, side, side), Loading::radius, Loading::radius);
    }
    drawn.push_back({key, scale, std::move(box)});
    return drawn.back().box;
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
    m_ground = ground;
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
    // memory fill where blending would touch every pixel, and the corners
    // are copies of ones drawn once for that ground.
    const std::optional<int> scale = wholePixelScale(painter.deviceTransform());
    if (m_veiledGround && scale && bar.width() >= 2 * reach && bar.height() >= 2 * reach) {
        painter.fillRect(bar, *m_veiledGround);
        const QImage& corners = cornerBox(m_ground, *scale);
        for (const bool right : {false, true}) {
            for (const bool bottom : {false, true}) {
                const QPoint at(right ? bar.right() + 1 - reach : bar.left(), bottom ? bar.bottom() + 1 - reach : bar.top());
                const QRect source(QPoint(right ? reach : 0, bottom ? reach : 0) * *scale, QSize(reach, reach) * *scale);
                painter.drawImage(QRectF(at, QSizeF(reach, reach)), corners, QRectF(source));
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
