/*
 * Draws and drives one square cell whose element's button makes it a drag source, a drop target or
 * neither. rebuild() turns the element, the edit mode and a routed source into a face, and look()
 * joins that face with press, hover, drop and theme state in one value. paintEvent() hands this
 * value and paintMatrixCell to the picture cache, so the drawing never reads the widget itself.
 * The drag handlers are registered once, in the constructor, and therefore test the edit mode at
 * each call. Mouse presses matter to sinks alone and all end in setPressed(), which decides
 * whether an action is reported.
 */
#include "panel_app/views/components/touch/ui_touch_matrix_button.h"

#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/platform/ui/animation.h"
#include "panel_app/platform/ui/cursors.h"
#include "panel_app/platform/ui/drag_controller.h"
#include "panel_app/platform/ui/icon_turns.h"
#include "panel_app/platform/ui/painted_effects.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/utils/extensions/string_extension.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/touch/layout_element_payload.h"
#include "panel_app/views/components/touch/touch_cell_cache.h"
#include "panel_app/views/components/touch/touch_cell_look.h"
#include "panel_app/views/components/touch/touch_cell_painting.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace panel {

using namespace TouchCellPainting;

namespace {

constexpr int outlineWidth = 2;

// The label, broken anywhere, at the largest size up to `start` that fits `box`.
QFont fittedFont(QFont font, const QString& text, const QRectF& box, qreal start)
{
    // Tries whole pixel sizes downwards: a start of 18.6 tests 18, 17, 16 and so on. The text is
    // measured in a box of the right width but almost endless height, so the needed height shows
    // how far the wrapped lines run down. The half pixel of slack in the width absorbs rounding. A
    // start below 1 is raised to 1, so at least one size is tried.
    for (qreal size = std::max<qreal>(1, start); size >= 1; size -= 1) {
        font.setPixelSize(static_cast<int>(size));
        const QRectF needed = QFontMetricsF(font).boundingRect(QRectF(0, 0, box.width(), 1e6), Qt::TextWrapAnywhere | Qt::AlignHCenter, text);
        if (needed.height() <= box.height() && needed.width() <= box.width() + 0.5)
            return font;
    }
    // Even the smallest size overflows here. The caller still gets a font it can draw with, and
    // the text may run out of its box.
    font.setPixelSize(1);
    return font;
}

// A matrix cell drawn from its look: a sink's drop outline, the frame with
// the pressed glow, hover tint and border, then a column of icon and label.
void paintMatrixCell(QPainter& painter, const TouchCellLook& look)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = QColor::fromRgba(look.primary);
    const QRectF bounds(QPointF(0, 0), QSizeF(look.size));

    if (look.outlined) {
        // The drop outline along the square, square-cornered.
        QPainterPath outline;
        outline.addRect(bounds.adjusted(1, 1, -1, -1));
        paintDashedOutline(painter, outline, look.dropHighlight ? primary : QColor(Qt::transparent));
    }

    // The inset is 3 pixels on each side, whether or not an outline was drawn, so source and sink
    // frames have equal size: a 120-pixel cell has a frame of 114.
    const QRectF frame = bounds.adjusted(outlineWidth + 1, outlineWidth + 1, -outlineWidth - 1, -outlineWidth - 1);
    const QPainterPath path = shapePath(frame, TouchButtonShape::entire, UiTouchMatrixButton::radius);
    painter.fillPath(path, QColor(0, 0, 0, 179));
    // The glow fades in and out with the press, also after the release.
    if (!look.editable && look.pressLevel > 0) {
        // The level multiplies the opacity the painter came with, and the restore keeps it from
        // dimming the hover tint, border, icon and label that follow.
        painter.save();
        painter.setOpacity(painter.opacity() * look.pressLevel);
        paintPressGlow(painter, path, frame, primary);
        painter.restore();
    }
    if (look.hovered)
        painter.fillPath(path, withOpacity(primary, 150.0 / 255.0));
    if (look.border) {
        // The 2-pixel pen is centred on the frame's edge, so one pixel of it lies outside the
        // frame, within the 3-pixel inset.
        painter.setPen(QPen(withOpacity(QColor::fromRgba(*look.border), look.highlighted ? 1.0 : 0.7), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }

    // A column in the middle: icon, 10 pixels, label.
    const qreal c = look.size.width();
    // A fifth of the width is left free on each side and 5 pixels above and below. A cell of 120
    // gets a column 72 wide and 110 high, an icon of 48 and a label that starts at 18 pixels.
    const QRectF column = bounds.adjusted(0.2 * c, 5, -0.2 * c, -5);
    const QColor content = look.highlighted ? primary : look.labelColor ? QColor::fromRgba(*look.labelColor) : labelColorOf(look.icon);
    QPixmap icon;
    qreal iconSide = 0;
    if (look.icon) {
        iconSide = std::min(0.4 * c, column.width());
        icon = touchIconPixmap(*look.icon, iconSide, look.highlighted ? std::optional<QColor>(primary) : std::nullopt, look.devicePixelRatio);
        // An icon without a picture takes no room: the gap below becomes 0 too, and the label is
        // centred alone.
        if (icon.isNull())
            iconSide = 0;
    }
    const QString label = StringExtension::fixAutoLines(look.label);
    const qreal gap = iconSide > 0 && !label.isEmpty() ? 10 : 0;
    // With a 48-pixel icon and the gap of 10, a column of 110 leaves 52 for the label. The lower
    // bound of 1 keeps the box from turning empty or negative in a very small cell.
    const QRectF labelRoom(column.left(), column.top(), column.width(), std::max<qreal>(1, column.height() - iconSide - gap));
    const QFont labelFont = fittedFont(look.font, label, labelRoom, 0.15 * c);
    const qreal labelHeight = label.isEmpty()
        ? 0
        : QFontMetricsF(labelFont).boundingRect(QRectF(0, 0, column.width(), 1e6), Qt::TextWrapAnywhere | Qt::AlignHCenter, label).height();
    // Icon, gap and label are centred as one block. In the 120-pixel cell, a label 22 high leaves
    // 110 - 48 - 10 - 22 = 30 free, so the icon starts at 5 + 15 = 20 and the label at 78.
    qreal top = column.top() + (column.height() - iconSide - gap - labelHeight) / 2;
    if (!icon.isNull()) {
        painter.drawPixmap(QPointF(column.center().x() - iconSide / 2, top), icon);
        top += iconSide + gap;
    }
    if (!label.isEmpty()) {
        painter.setFont(labelFont);
        painter.setPen(content);
        painter.drawText(QRectF(column.left(), top, column.width(), labelHeight), Qt::TextWrapAnywhere | Qt::AlignHCenter, label);
    }
}

} // namespace

UiTouchMatrixButton::UiTouchMatrixButton(std::shared_ptr<TouchLayoutElement> element, bool editable, int side, UiTouchMatrixButtonCallbacks callbacks,
    QWidget* parent)
    : QWidget(parent)
    , m_element(std::move(element))
    , m_editable(editable)
    , m_callbacks(std::move(callbacks))
{
    setAttribute(Qt::WA_Hover);
    resize(side, side);
    Theme::current().repaintOnChange(this);

    // The button's type is read here once to choose the registration. The edit mode is not, so
    // setEditable() can switch it without registering anything again.
    if (isSource()) {
        DragController::instance().registerSource(this,
            {
                .payload = [this]() -> std::optional<QString> {
                    if (m_editable || !isSource())
                        return std::nullopt;
                    return LayoutElementPayload::of(m_element);
                },
                .onStart =
                    [this](const QString&) {
                        // The cast relies on this handler being registered for source buttons
                        // only.
                        const auto* source = static_cast<const SourceTouchButton*>(m_element->button.get());
                        if (m_callbacks.turnOnSideLight)
                            m_callbacks.turnOnSideLight(source->color);
                    },
                // Dropped, missed or cancelled alike: the light goes off and the
                // cell shows no hover. A copy, since the cell may be gone by the end.
                .onEnd =
                    [off = m_callbacks.turnOffSideLight, self = QPointer<UiTouchMatrixButton>(this)](DragOutcome) {
                        if (self) {
                            // look() shows no hover while this is set. A move without buttons, an
                            // enter or a leave clears it.
                            self->m_draggedAway = true;
                            self->update();
                        }
                        if (off)
                            off();
                    },
            });
    } else if (isSink()) {
        DragController::instance().registerTarget(this,
            {
                .accepts =
                    [this](const QString& payload) {
                        if (m_editable)
                            return false;
                        // Refused are a payload that finds no element, an element without a
                        // button, and this sink's own button.
                        const auto dropped = LayoutElementPayload::find(payload);
                        return dropped && dropped->button && dropped->button != m_element->button;
                    },
                .onEnter = [this](const QString&) { changeWillDragAccept(true); },
                .onLeave = [this] { changeWillDragAccept(false); },
                .onDrop =
                    [this](const QString& payload) {
                        // The element is looked up afresh at the drop, so one that can no longer
                        // be found is ignored.
                        const auto dropped = LayoutElementPayload::find(payload);
                        if (dropped && m_callbacks.onDrop)
                            m_callbacks.onDrop(dropped);
                    },
            });
        // Each change of the sink's routing runs rebuild(), which fetches the new source's icon.
        // The connection is kept so that the destructor can end it.
        m_subscription = static_cast<const SinkTouchButton*>(m_element->button.get())->source.subscribe(this, [this](const auto&) { rebuild(); });
    }
    rebuild();
}

UiTouchMatrixButton::~UiTouchMatrixButton()
{
    QObject::disconnect(m_subscription);
}

bool UiTouchMatrixButton::isSink() const
{
    // An empty cell is neither sink nor source: it takes no part in drags and setPressed() ignores
    // it.
    return m_element && m_element->button && m_element->button->type() == TouchButtonType::sink;
}

bool UiTouchMatrixButton::isSource() const
{
    return m_element && m_element->button && m_element->button->type() == TouchButtonType::source;
}

void UiTouchMatrixButton::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    // The flags are cleared directly, not through setPressed(), so switching the mode in the
    // middle of a press reports no action. The release that follows finds no press to end.
    m_pressed = false;
    m_willDragAccept = false;
    rebuild();
}

void UiTouchMatrixButton::rebuild()
{
    // The face is made anew each time, so an icon lent by an earlier source does not linger: once
    // the routing ends, the sink's own icon is back.
    m_face = TouchButtonFace::of(m_element ? m_element->button.get() : nullptr, m_editable);
    // The label keeps the colour of the cell's own icon, also when a routed
    // source lends the sink its icon.
    m_labelColor = labelColorOf(m_face.icon);
    if (isSink() && !m_editable) {
        // The routed source lends its icon (when it has one).
        const auto source = static_cast<const SinkTouchButton*>(m_element->button.get())->source.value().lock();
        // The routing holds its source weakly. The lock keeps the source alive while its icon is
        // copied, and an expired or absent one leaves the sink's own icon in place.
        if (source && source->icon)
            m_face.icon = source->icon;
    }
    if (m_editable)
        setCursor(Cursors::dragHandle());
    else
        setCursor(Cursors::click);
    // Only a cell whose picture changed is painted again.
    if (!m_painted || look() != *m_painted)
        update();
}

void UiTouchMatrixButton::changeWillDragAccept(bool accept)
{
    if (m_willDragAccept == accept)
        return;
    m_willDragAccept = accept;
    update();
}

void UiTouchMatrixButton::setPressed(bool pressed, bool report)
{
    // Asking for the state the cell already has does nothing, which keeps one press to one report:
    // leaving the cell while pressed reports it, and the mouse release afterwards returns here.
    if (!isSink() || m_pressed == pressed)
        return;
    Log::info(QStringLiteral("_onHighlightChanged:%1").arg(pressed ? QStringLiteral("true") : QStringLiteral("false")));
    // A sink acts at its release, not at its press.
    if (!pressed && report && m_callbacks.onAction) {
        // The callback may delete this cell, so the members below are touched only if it still
        // exists. m_pressed is still true while the callback runs.
        QPointer<UiTouchMatrixButton> self(this);
        m_callbacks.onAction();
        if (!self)
            return;
    }
    m_pressed = pressed;
    // The animation drives the pressLevel property by name, so the string must match the
    // Q_PROPERTY. In edit mode the target stays 0.
    Animation::animate(this, "pressLevel", pressed && !m_editable ? 1.0 : 0.0, std::chrono::milliseconds(50));
    update();
}

void UiTouchMatrixButton::setPressLevel(qreal level)
{
    m_pressLevel = level;
    update();
}

void UiTouchMatrixButton::cancelPress()
{
    // The later release of the same gesture finds no press, so it reports nothing either.
    setPressed(false, false);
}

void UiTouchMatrixButton::mousePressEvent(QMouseEvent* event)
{
    // Taken either way, so a press on a source never starts a swipe.
    event->accept();
    if (event->button() == Qt::LeftButton)
        setPressed(true, true);
}

void UiTouchMatrixButton::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // A move with no button held means the drag is over and the pointer really is here, so hover
    // may show again.
    if (m_draggedAway && !event->buttons()) {
        m_draggedAway = false;
        update();
    }
    // Moving out of the cell counts as the release and is reported as one.
    if (m_pressed && !rect().contains(event->position().toPoint()))
        setPressed(false, true);
}

void UiTouchMatrixButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        setPressed(false, true);
}

void UiTouchMatrixButton::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden cell may never receive its release. The press ends here without an action.
    setPressed(false, false);
}

void UiTouchMatrixButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // A real enter makes Qt's own hover state true again, so the override is no longer needed.
    m_draggedAway = false;
    update();
}

void UiTouchMatrixButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_draggedAway = false;
    update();
}

// Everything paintMatrixCell depends on must be a field here. rebuild() compares this value with
// the last painted one, so state left out would neither reach the picture nor trigger its repaint.
TouchCellLook UiTouchMatrixButton::look() const
{
    return {
        .kind = TouchCellLook::Kind::matrix,
        .size = size(),
        .devicePixelRatio = devicePixelRatioF(),
        .hasButton = m_element && m_element->button,
        .editable = m_editable,
        .outlined = isSink(),
        .dropHighlight = m_willDragAccept,
        .highlighted = m_pressed && !m_editable,
        .pressLevel = m_pressLevel,
        .hovered = TouchCellPainting::hoverShown() && testAttribute(Qt::WA_UnderMouse) && !m_draggedAway,
        .primary = Theme::current().primaryColor().rgba(),
        .font = font(),
        .label = m_face.label,
        .icon = m_face.icon,
        .labelColor = m_labelColor.rgba(),
        .border = m_face.border ? std::optional<QRgb>(m_face.border->rgba()) : std::nullopt,
    };
}

void UiTouchMatrixButton::paintEvent(QPaintEvent*)
{
    // Kept for rebuild(), which skips the repaint while the look is equal to this one.
    m_painted = look();
    QPainter painter(this);
    // The opacity is applied to the finished picture and is not part of the look, so a fading
    // parent needs no new picture.
    painter.setOpacity(Effects::effectiveOpacity(this));
    // The frames of the press fade pass at once: drawn, not kept.
    const bool settled = m_pressLevel == 0 || m_pressLevel == 1;
    // The count must be read before the picture is requested. If it has moved afterwards, an icon
    // was missed on the way and the cell asks to be painted again.
    const quint64 missed = IconTurns::instance().missedCount();
    painter.drawPixmap(QPointF(0, 0), TouchCellCache::picture(*m_painted, &paintMatrixCell, settled));
    if (IconTurns::instance().missedCount() != missed)
        IconTurns::instance().repaintWhenRendered(this);
}

} // namespace panel
