/*
 * Draws a slider and keeps it in step with an observable fraction. A pointer event on the
 * transparent child covering the slider becomes a fraction in setFromPointer, which writes the
 * observable and then calls onChanged. The drawing follows the observable rather than the pointer:
 * its subscription animates the shownValue property, whose setter repaints. A change made
 * elsewhere therefore moves the thumb in the same way.
 */
#include "panel_app/views/components/form/ui_slider.h"

#include "panel_app/platform/ui/animation.h"
#include "panel_app/platform/ui/cursors.h"
#include "panel_app/platform/ui/painted_effects.h"
#include "panel_app/platform/ui/theme.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace panel {

namespace {

constexpr qreal trackStart = 6;
constexpr qreal thumbSize = 12;
constexpr int sliderHeight = 20;
// The track is a groove darker than the dialog's 0xFF424242 box: in the
// box's own grey it would not show, and a slider at 0 would be a lone dot.
constexpr QRgb trackColor = 0xFF1F1F1F;

} // namespace

UiSlider::UiSlider(UiSliderOptions options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setFixedSize(static_cast<int>(std::lround(m_options.width)), sliderHeight);
    m_gesture = new QWidget(this);
    m_gesture->setObjectName(QStringLiteral("slider-gesture-detector"));
    m_gesture->setGeometry(rect());
    m_gesture->setCursor(Cursors::click);
    m_gesture->installEventFilter(this);
    if (m_options.value) {
        // The first value is taken over directly, so a new slider starts in place; only later
        // changes are animated.
        m_shown = std::clamp(m_options.value->value(), 0.0, 1.0);
        m_options.value->subscribe(this, [this](const double& value) { onValue(value); });
    }
    Theme::current().repaintOnChange(this);
}

void UiSlider::setShownValue(double value)
{
    m_shown = value;
    update();
}

void UiSlider::onValue(double value)
{
    // The name must match the Q_PROPERTY in the header. The observable may hold a value outside 0
    // to 1, so it is clamped for drawing only.
    Animation::animate(this, "shownValue", std::clamp(value, 0.0, 1.0), std::chrono::milliseconds(100));
}

void UiSlider::setFromPointer(qreal x)
{
    if (!m_options.value || m_options.width <= 0)
        return;
    // With a width of 200, x = 50 gives 0.25; a drag past either end stays at 0 or 1.
    const double fraction = std::clamp(x / m_options.width, 0.0, 1.0);
    // Moves that leave the fraction as it is, such as a drag beyond an end, don't report again.
    if (fraction == m_options.value->value())
        return;
    m_options.value->set(fraction);
    if (m_options.onChanged)
        m_options.onChanged(fraction);
}

bool UiSlider::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_gesture)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // The second press of a quick pair arrives as a double click, not as a press.
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A move event has no button of its own, so the held buttons are tested instead.
        if (event->type() == QEvent::MouseMove && !(mouse->buttons() & Qt::LeftButton))
            return false;
        if (event->type() != QEvent::MouseMove && mouse->button() != Qt::LeftButton)
            return false;
        setFromPointer(mouse->position().x());
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void UiSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(Effects::effectiveOpacity(this));
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = m_options.width;
    const qreal middle = sliderHeight / 2.0;
    // At a width of 200 a segment is 16.8 px, and with the gaps of 2 the ten run from 6 to 192.
    const qreal segment = (w - 32) / 10;
    for (int i = 0; i < 10; ++i)
        painter.fillRect(QRectF(trackStart + i * (segment + 2), middle - 2, segment, 4), QColor::fromRgba(trackColor));
    const QColor primary = Theme::current().primaryColor();
    // This is the thumb's left edge, and the bar starts half a thumb further right, so it ends at
    // the thumb's centre. At width 200 and 0.5 it is 94: the bar ends at 100 and the thumb spans
    // 94 to 106.
    const qreal reach = (w - thumbSize) * m_shown;
    painter.fillRect(QRectF(trackStart, middle - 2, reach, 4), primary);
    painter.setPen(Qt::NoPen);
    painter.setBrush(primary);
    painter.drawEllipse(QRectF(reach, middle - thumbSize / 2, thumbSize, thumbSize));
}

} // namespace panel
