/*
 * Shows one selectable entry of a list, with its selection bar, icon, name and two buttons that
 * exist only while it is editable and hovered. setProps() is the way in for new content: it starts
 * the bar's animation when the selection changed, brings the buttons in line and repaints. Hover
 * changes reach the buttons through the base class's signal, without setProps(). Painting combines
 * the props with the base class's hover and down states and the animated bar extent.
 */
#include "panel_app/views/components/touch/ui_touch_tab.h"

#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/platform/ui/animation.h"
#include "panel_app/platform/ui/cursors.h"
#include "panel_app/platform/ui/icon_turns.h"
#include "panel_app/platform/ui/painted_effects.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/views/components/others/ui_button.h"
#include "panel_app/views/components/touch/touch_button_face.h"

#include <QPainter>
#include <QPainterPath>

namespace panel {

namespace {

constexpr std::chrono::milliseconds barChange{100};

// Runs clockwise from the top left. Qt counts arc angles anticlockwise from three o'clock, so a
// start of 90 with a sweep of -90 leads from the top edge to the right one, and 0 with -90 from
// there to the bottom.
QPainterPath entryPath(const QRectF& r)
{
    // Square on the left, rounded (4) on the right.
    constexpr qreal radius = 4;
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - radius, r.top());
    path.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -90);
    path.lineTo(r.right(), r.bottom() - radius);
    path.arcTo(QRectF(r.right() - 2 * radius, r.bottom() - 2 * radius, 2 * radius, 2 * radius), 0, -90);
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    return path;
}

} // namespace

UiTouchTab::UiTouchTab(UiTouchTabProps props, UiTouchTabCallbacks callbacks, QWidget* parent)
    : ButtonBase(parent)
    , m_props(std::move(props))
    , m_callbacks(std::move(callbacks))
    , m_barExtent(m_props.selected ? 1 : 0)
{
    setFocusPolicy(Qt::NoFocus);
    setPressAction([this] {
        if (m_callbacks.onPressed)
            m_callbacks.onPressed();
    });
    Theme::current().repaintOnChange(this);
    connect(this, &ButtonBase::hoveredChanged, this, [this] { syncButtons(); });
    // Called with the props already stored, so the selection counts as unchanged: the bar, set to
    // its final extent above, appears without an animation, while cursor and buttons are set up.
    setProps(m_props);
}

void UiTouchTab::setProps(UiTouchTabProps props)
{
    const bool wasSelected = m_props.selected;
    m_props = std::move(props);
    setEnabledCursor(m_props.editable ? Cursors::dragHandle() : Cursors::click);
    // Props that repeat the selection leave a running bar animation alone.
    if (wasSelected != m_props.selected)
        Animation::animate(this, "barExtent", qreal(m_props.selected ? 1 : 0), barChange);
    syncButtons();
    update();
}

void UiTouchTab::setBarExtent(qreal extent)
{
    m_barExtent = extent;
    update();
}

QSize UiTouchTab::sizeHint() const
{
    return {320, entryHeight + gapBelow};
}

// Selection wins over the icon's own colour, and that over the default. A missing tab, a missing
// icon or an icon without a colour falls through to the default.
QColor UiTouchTab::nameColorNow() const
{
    if (m_props.selected)
        return Theme::current().primaryColor();
    if (m_props.tab && m_props.tab->icon && (*m_props.tab->icon)->color())
        return QColor::fromRgba(*(*m_props.tab->icon)->color());
    return QColor::fromRgba(nameColor);
}

void UiTouchTab::syncButtons()
{
    // Both buttons are made and dropped together, so testing m_edit answers for m_delete too.
    const bool shown = m_props.editable && isHovered();
    if (shown && !m_edit) {
        m_edit = UiButton::icon(
            [this] {
                if (m_callbacks.onEdit)
                    m_callbacks.onEdit();
            },
            QStringLiteral("icon-edit"), {.key = QStringLiteral("tab-edit"), .size = iconSize});
        m_delete = UiButton::icon(
            [this] {
                if (m_callbacks.onDelete)
                    m_callbacks.onDelete();
            },
            QStringLiteral("icon-delete"), {.key = QStringLiteral("tab-delete"), .size = iconSize});
        for (ButtonBase* button : {m_edit, m_delete}) {
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            button->setParent(this);
            button->setFocusPolicy(Qt::NoFocus);
            button->show();
        }
        placeButtons();
    } else if (!shown && m_edit) {
        for (ButtonBase* button : {m_edit, m_delete}) {
            // Deletion waits for the event loop because this can run inside a click on one of
            // these buttons, when its callback changes the props. Hiding takes effect at once, and
            // the cleared pointers stop placeButtons() from using them.
            button->hide();
            button->deleteLater();
        }
        m_edit = nullptr;
        m_delete = nullptr;
    }
}

void UiTouchTab::placeButtons()
{
    if (!m_edit)
        return;
    // Placed from the right edge inwards. At a width of 320 the edge is 308, so buttons 24 wide
    // would stand at 284 for delete and 260 for edit.
    const int right = width() - spaceRight;
    m_delete->setGeometry(right - m_delete->width(), 0, m_delete->width(), entryHeight);
    m_edit->setGeometry(right - m_delete->width() - m_edit->width(), 0, m_edit->width(), entryHeight);
}

void UiTouchTab::resizeEvent(QResizeEvent* event)
{
    ButtonBase::resizeEvent(event);
    placeButtons();
}

void UiTouchTab::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(Effects::effectiveOpacity(this));
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF entry(0, 0, width() - spaceRight, entryHeight);
    const QPainterPath path = entryPath(entry);
    if (m_props.selected)
        painter.fillPath(path, QColor(255, 255, 255, 38));
    // Down takes precedence over hover. Either tint lies on top of the selection's fill, so a
    // selected entry still reacts visibly.
    if (isDown())
        painter.fillPath(path, QColor(255, 255, 255, 26));
    else if (isHovered())
        painter.fillPath(path, QColor(255, 255, 255, 8));

    const QColor primary = Theme::current().primaryColor();
    // The selection bar, grown from the middle of its slot.
    const QSizeF bar(slotWidth * m_barExtent, entryHeight * m_barExtent);
    // Both sides scale with the extent: 0.5 gives a bar of 4 x 36 at (2, 18) in the 8 x 72 slot.
    if (bar.width() > 0 && bar.height() > 0)
        painter.fillRect(QRectF(QPointF((slotWidth - bar.width()) / 2, (entryHeight - bar.height()) / 2), bar), primary);

    qreal left = slotWidth + 16;
    if (m_props.tab && m_props.tab->icon) {
        const quint64 missed = IconTurns::instance().missedCount();
        const QPixmap icon
            = touchIconPixmap(*m_props.tab->icon, iconSize, m_props.selected ? std::optional<QColor>(primary) : std::nullopt, devicePixelRatioF());
        if (IconTurns::instance().missedCount() != missed)
            IconTurns::instance().repaintWhenRendered(this);
        if (!icon.isNull())
            painter.drawPixmap(QPointF(left, (entryHeight - iconSize) / 2.0), icon);
    }
    // The icon's room is kept even without an icon, so names line up: 8 + 16 + 24 + 16 puts them
    // at 64.
    left += iconSize + 16;
    QFont nameFont = font();
    nameFont.setPixelSize(24);
    painter.setFont(nameFont);
    painter.setPen(nameColorNow());
    // At a width of 320 the name gets 308 - 64 = 244 pixels. An entry too narrow for it gets a
    // width of 0, not a negative one.
    const QRectF nameBox(left, 0, std::max(0.0, entry.right() - left), entryHeight);
    const QString name = m_props.tab ? m_props.tab->name : QString();
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(nameFont).elidedText(name, Qt::ElideRight, nameBox.width()));
}

} // namespace panel
