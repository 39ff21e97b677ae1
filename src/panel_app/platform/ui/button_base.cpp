/*
 * Turns pointer and key input into holds and clicks, and paints the button from its present state.
 * A press starts a hold through setDown, and a release that still finds the hold goes on to
 * activate, which emits clicked() before running the press action. Disabling, hiding or leaving
 * the button clears the hold, so the release that follows finds nothing to click. The buttons also
 * share the time of the last row edit, which lets a click on one button make another refuse.
 */
#include "panel_app/platform/ui/button_base.h"

#include "panel_app/platform/platform.h"
#include "panel_app/platform/ui/cursors.h"
#include "panel_app/platform/ui/icon_cache.h"
#include "panel_app/platform/ui/painted_effects.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>

#include <algorithm>

namespace panel {

namespace {

constexpr int iconLabelGap = 6;

// When the last pointer click that added or deleted a row was pressed, on
// the pointer's clock; one for the application, as there is one pointer.
std::optional<quint64> lastRowEditPress;

// Both the press and the release handler ask this, so they agree on which keys count. A held key
// sends repeated presses and releases; without the repeat test each pair would click again.
bool isActivationKey(const QKeyEvent* event, bool main)
{
    if (event->isAutoRepeat())
        return false;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    return event->key() == Qt::Key_Space || (enter && (main || Platform::isDesktop()));
}

// The focus ring: light on the dark screens and on a filled button alike.
constexpr QRgb focusRingColor = 0xE6FFFFFF;
constexpr qreal focusRingWidth = 2;

} // namespace

ButtonBase::ButtonBase(QWidget* parent)
    : QWidget(parent)
    , m_enabledCursor(Cursors::click)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    updateCursor();
}

void ButtonBase::setPressAction(std::function<void()> action)
{
    m_action = std::move(action);
}

void ButtonBase::setButtonEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        // `m_enabled` is already false here, so a listener to pressedChanged(false) sees the
        // button disabled.
        setDown(false);
        // Changing the focus policy does not take away a focus the button already has, so it is
        // given up explicitly.
        if (hasFocus())
            clearFocus();
    }
    setFocusPolicy(enabled ? m_enabledFocus : Qt::NoFocus);
    updateCursor();
    update();
}

// While the button is disabled the policy is only remembered; setButtonEnabled applies it on
// enabling.
void ButtonBase::setEnabledFocusPolicy(Qt::FocusPolicy policy)
{
    m_enabledFocus = policy;
    if (m_enabled)
        setFocusPolicy(policy);
}

void ButtonBase::setEnabledCursor(Qt::CursorShape shape)
{
    m_enabledCursor = shape;
    updateCursor();
}

void ButtonBase::setText(const QString& text)
{
    m_text = text;
    updateGeometry();
    update();
}

void ButtonBase::setIcon(const QString& glyphName, int iconSize)
{
    m_glyph = glyphName;
    // One icon source is held at a time. setIconData must likewise clear the glyph, because
    // paintContent prefers a glyph when both are set.
    m_iconData.clear();
    m_iconSize = iconSize;
    updateGeometry();
    update();
}

void ButtonBase::setIconData(const QByteArray& svg, int iconSize)
{
    m_glyph.clear();
    m_iconData = svg;
    m_iconSize = iconSize;
    updateGeometry();
    update();
}

void ButtonBase::setLook(const ButtonLook& look)
{
    m_look = look;
    update();
}

QColor ButtonBase::contentColor() const
{
    return m_enabled ? m_look.content : m_look.disabledContent;
}

void ButtonBase::click()
{
    // Without a press time the row edit check is passed over, and the shared time stays as it was.
    activate(std::nullopt);
}

void ButtonBase::activate(std::optional<quint64> pressTime)
{
    if (!m_enabled)
        return;
    if (m_rowEdit != RowEdit::none && pressTime) {
        const auto interval = static_cast<quint64>(std::max(0, QGuiApplication::styleHints()->mouseDoubleClickInterval()));
        // With an interval of 400 ms and an add pressed at 1000, a delete pressed at 1300 is too
        // soon (300 < 400) and one at 1400 is not. A press stamped earlier than the last edit does
        // not count as too soon.
        const bool tooSoon = lastRowEditPress && *pressTime >= *lastRowEditPress && *pressTime - *lastRowEditPress < interval;
        if (m_rowEdit == RowEdit::deletes && tooSoon)
            return;
        // A refused delete returns before this line, so repeated clicking does not lengthen the
        // wait. An add is let through at any time but restarts it.
        lastRowEditPress = pressTime;
    }
    Q_EMIT clicked();
    if (m_action)
        m_action();
}

// Stacks icon over label and adds a margin of 16 by 8. A 24 pixel icon over a label 40 wide and 17
// high gives 40 + 16 = 56 by 24 + 17 + 6 + 8 = 55.
QSize ButtonBase::sizeHint() const
{
    const bool hasIcon = m_iconSize > 0 && (!m_glyph.isEmpty() || !m_iconData.isEmpty());
    int width = hasIcon ? m_iconSize : 0;
    int height = hasIcon ? m_iconSize : 0;
    if (!m_text.isEmpty()) {
        QFont font = this->font();
        font.setPixelSize(m_look.labelPixelSize);
        const QFontMetrics metrics(font);
        width = std::max(width, metrics.horizontalAdvance(m_text));
        height += metrics.height() + (hasIcon ? iconLabelGap : 0);
    }
    return {width + 16, height + 8};
}

bool ButtonBase::event(QEvent* event)
{
    // The paint handler, a subclass's included, has to finish first: the ring is then drawn on
    // top, by a painter opened after the handler's own has ended.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Paint && hasFocus()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(focusRingColor), focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so moving the path in by half the width keeps the ring
        // inside the widget. A look radius of 8 gives a ring radius of 7, and a square button
        // still gets 2.
        const qreal inset = focusRingWidth / 2;
        const qreal radius = std::max<qreal>(m_look.radius - inset, 2);
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius, radius);
    }
    return handled;
}

void ButtonBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(Effects::effectiveOpacity(this));
    paintBackground(painter);
    paintContent(painter);
}

void ButtonBase::paintBackground(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half pixel inset puts the centre of the one pixel outline on pixel centres, so it is
    // drawn sharp and not cut off at the edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_look.radius, m_look.radius);
    painter.fillPath(shape, m_enabled ? m_look.fill : m_look.disabledFill);
    // The press fill takes the place of the hover fill; the two are not laid over each other.
    if (m_enabled && m_down)
        painter.fillPath(shape, m_look.highlight);
    else if (m_enabled && m_hovered)
        painter.fillPath(shape, m_look.hover);
    const QColor outline = m_enabled ? m_look.outline : m_look.disabledOutline;
    if (outline.alpha() > 0) {
        painter.setPen(QPen(outline, 1));
        painter.drawPath(shape);
    }
    painter.restore();
}

void ButtonBase::paintContent(QPainter& painter) const
{
    const QColor color = contentColor();
    QPixmap icon;
    if (m_iconSize > 0 && !m_glyph.isEmpty())
        icon = IconCache::glyph(m_glyph, QSizeF(m_iconSize, m_iconSize), color, devicePixelRatioF());
    else if (m_iconSize > 0 && !m_iconData.isEmpty())
        icon = IconCache::svg(m_iconData, QSizeF(m_iconSize, m_iconSize), color, devicePixelRatioF());

    QFont font = this->font();
    font.setPixelSize(m_look.labelPixelSize);
    const int labelHeight = m_text.isEmpty() ? 0 : QFontMetrics(font).height();
    // An icon that came back null takes no room, so the label is centred alone.
    const int iconHeight = icon.isNull() ? 0 : m_iconSize;
    const int gap = labelHeight && iconHeight ? iconLabelGap : 0;
    // Centres icon, gap and label as one block. At a height of 60 with a 24 pixel icon and a 17
    // pixel label, top is (60 - 24 - 6 - 17) / 2 = 6, and the label starts at 6 + 24 + 6 = 36.
    int top = (height() - iconHeight - gap - labelHeight) / 2;

    if (!icon.isNull()) {
        painter.drawPixmap(QPoint((width() - m_iconSize) / 2, top), icon);
        top += iconHeight + gap;
    }
    if (!m_text.isEmpty()) {
        painter.save();
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRect(0, top, width(), labelHeight), Qt::AlignCenter | Qt::TextSingleLine, m_text);
        painter.restore();
    }
}

void ButtonBase::mousePressEvent(QMouseEvent* event)
{
    // Accepted either way: a disabled button does nothing, and neither does
    // what lies behind it.
    event->accept();
    if (m_enabled && event->button() == Qt::LeftButton) {
        // Events made without the pointer's clock carry none.
        m_pressTime = event->timestamp() > 0 ? std::optional<quint64>(event->timestamp()) : std::nullopt;
        setDown(true);
    }
}

void ButtonBase::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // Leaving the button while held cancels the hold.
    if (m_down && !rect().contains(event->position().toPoint()))
        setDown(false);
}

void ButtonBase::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A hold cancelled by leaving is not resumed on return, so releasing over the button after
    // such a detour does not click.
    if (event->button() != Qt::LeftButton || !m_down)
        return;
    // Ends the hold before the click, so pressedChanged(false) reaches listeners ahead of
    // clicked().
    setDown(false);
    if (rect().contains(event->position().toPoint()))
        activate(m_pressTime);
}

void ButtonBase::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is a press like the first.
    mousePressEvent(event);
}

void ButtonBase::keyPressEvent(QKeyEvent* event)
{
    if (m_enabled && isActivationKey(event, m_main)) {
        // Drops the time of an earlier pointer press; otherwise the release of this key would be
        // judged as that pointer click and could be refused.
        m_pressTime.reset();
        setDown(true);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ButtonBase::keyReleaseEvent(QKeyEvent* event)
{
    // The hold must have begun on this button: a key pressed elsewhere and released after the
    // focus moved here does not click.
    if (m_enabled && m_down && isActivationKey(event, m_main)) {
        setDown(false);
        activate(m_pressTime);
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void ButtonBase::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void ButtonBase::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void ButtonBase::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hold or hover does not outlast hiding, so the button comes back without a stale press or
    // hover fill.
    setDown(false);
    setHovered(false);
}

void ButtonBase::setDown(bool down)
{
    // Repeated calls with the same value are silent, so the cancelling paths can call this without
    // checking for a hold, and listeners get true and false in turn.
    if (m_down == down)
        return;
    m_down = down;
    update();
    Q_EMIT pressedChanged(down);
}

void ButtonBase::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    update();
    Q_EMIT hoveredChanged(hovered);
}

void ButtonBase::updateCursor()
{
    setCursor(m_enabled ? m_enabledCursor : Cursors::forbidden);
}

} // namespace panel
