/*
 * Grows a child from one rectangle to another on a layer that takes the mouse presses, and shrinks
 * it back to close. Growth starts in the constructor. A tap, the close button and the optional
 * timer all lead to closeAnimated, which runs the way back and ends in finishClosing. Both
 * directions share one animation through run, and setCurrent applies each step to the child and
 * the close button.
 */
#include "panel_app/views/components/preview/maximized_box.h"

#include "panel_app/platform/ui/animation.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/cursors.h"
#include "panel_app/platform/ui/overlay_host.h"

#include <QMouseEvent>
#include <QTimer>
#include <QVariantAnimation>

namespace panel::detail {

MaximizedBox::MaximizedBox(MaximizedBoxSettings settings, QWidget* parent)
    : QWidget(parent)
    , m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("zoom-canvas"));
    if (m_settings.tapToClose)
        setCursor(Cursors::click);
    if (m_settings.child) {
        m_settings.child->setParent(this);
        m_settings.child->installEventFilter(this);
        // Makes Qt send the child hover events, which eventFilter turns into the close button's
        // colour.
        m_settings.child->setAttribute(Qt::WA_Hover);
    }
    m_close = new ButtonBase(this);
    m_close->setObjectName(QStringLiteral("zoom-close"));
    m_close->setFixedSize(closeSize, closeSize);
    m_close->setIcon(QStringLiteral("windows-icon-close"), closeSize);
    m_close->setPressAction([this] { closeAnimated(); });
    updateCloseLook();

    m_animation = new QVariantAnimation(this);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setCurrent(value.toRect()); });

    setCurrent(m_settings.fromRect);
    // With animations off this calls setOpened before the constructor ends, so the button and the
    // animation must already exist.
    run(m_settings.fromRect, m_settings.toRect, [this] { setOpened(true); });

    if (m_settings.autoClose) {
        // Bound to this canvas: a canvas that is gone closes nothing.
        QTimer::singleShot(*m_settings.autoClose, this, [this] { closeAnimated(); });
    }
}

void MaximizedBox::closeAnimated()
{
    // A second tap, or the timer firing during the shrink, must not start the closing again.
    if (m_closing)
        return;
    m_closing = true;
    setOpened(false);
    // Starts from the current rectangle, so closing during the growth turns back without a jump.
    // It has to stay the last step: without animation, finishClosing runs inside this call.
    run(m_current, m_settings.fromRect, [this] { finishClosing(); });
}

void MaximizedBox::mousePressEvent(QMouseEvent* event)
{
    // The layer takes every press: nothing under the canvas can be used.
    event->accept();
    m_pressed = event->button() == Qt::LeftButton;
}

void MaximizedBox::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A tap is a left press and release that both belong to this layer; releasing outside it
    // cancels the tap.
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tap && m_settings.tapToClose)
        closeAnimated();
}

bool MaximizedBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_settings.child) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter) {
            m_closeHovered = true;
            updateCloseLook();
        } else if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave) {
            m_closeHovered = false;
            updateCloseLook();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MaximizedBox::setCurrent(const QRect& rect)
{
    m_current = rect;
    if (m_settings.child)
        m_settings.child->setGeometry(rect);
    // Uses left + width because QRect::right() is one pixel less.
    m_close->move(rect.left() + rect.width() - closeInset - closeSize, rect.top() + closeInset);
    // The child is a sibling that would otherwise be able to cover the button.
    m_close->raise();
}

void MaximizedBox::setOpened(bool opened)
{
    m_opened = opened;
    updateCloseLook();
}

void MaximizedBox::updateCloseLook()
{
    ButtonLook look;
    look.hover = Qt::transparent;
    look.highlight = Qt::transparent;
    // The glyph shows only once the growth is over; the button works before.
    look.content = !m_opened ? QColor(Qt::transparent) : m_closeHovered ? QColor(Qt::white) : QColor::fromRgba(closeColor);
    m_close->setLook(look);
}

void MaximizedBox::finishClosing()
{
    // Copied first because closing the entry may destroy this widget; after that, only the local
    // copy is used. Without a host the callback still runs.
    const auto onClose = m_settings.onClose;
    if (OverlayHost* host = OverlayHost::of(this))
        host->entryContaining(this).close();
    if (onClose)
        onClose();
}

void MaximizedBox::run(const QRect& from, const QRect& to, std::function<void()> done)
{
    m_animation->stop();
    // Drops the previous run's ending. Otherwise a close during the growth would also call
    // setOpened(true) when the shrink finishes.
    disconnect(m_animation, &QAbstractAnimation::finished, this, nullptr);
    const auto length = Animation::scaled(growTime);
    // Without a length the end state is applied at once, and `done` runs before this call returns.
    if (length.count() <= 0) {
        setCurrent(to);
        done();
        return;
    }
    m_animation->setDuration(static_cast<int>(length.count()));
    m_animation->setStartValue(from);
    m_animation->setEndValue(to);
    connect(m_animation, &QAbstractAnimation::finished, this, [done = std::move(done)] { done(); });
    m_animation->start();
}

} // namespace panel::detail
