/*
 * Shows a draggable icon and, beside it, one of three panels in a shadowed box, all on a layer
 * that fills its parent. The icon turns mouse input into either a move or a step to the next
 * panel, and both end in one layout method that places the children and rebuilds the input mask.
 * Resizes of the parent, the layer or the box lead to that same method. A separate static method
 * brings the number of layers in a host in line with the application's flag.
 */
#include "panel_app/views/home/debug_tool_view.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/ui/overlay_host.h"
#include "panel_app/platform/ui/painted_effects.h"
#include "panel_app/views/home/debug_info_box.h"
#include "panel_app/views/home/debug_log_box.h"
#include "panel_app/views/home/debug_tool_box.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

namespace panel {

namespace {

constexpr int boxMargin = 10;
constexpr int boxRadius = 4;
// Counts three times over: in the box's layout margins, in the painted rectangle, and in the
// offset that places the box beside the icon. All three must use the same value or the gap to the
// icon shifts.
constexpr int shadowBlur = 6;
constexpr QRgb boxGrey = 0xFF9E9E9E;
// Marks a tool already handed to deleteLater. It remains a child of the host until the event loop
// deletes it, so a search would otherwise find it again.
constexpr const char* leavingProperty = "debugToolLeaving";

// The beetle: a click shows the next panel, a drag moves the tool.
class BeetleIcon final : public QWidget {
public:
    BeetleIcon(DebugToolView* tool, QWidget* parent)
        : QWidget(parent)
        , m_tool(tool)
    {
        setObjectName(QStringLiteral("debug-tool-icon"));
        setFixedSize(DebugToolView::iconSize, DebugToolView::iconSize);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Read from the tool at each paint, so a new colour shows only after the icon is told to
        // update.
        const QColor colour = m_tool->iconColor();
        // The drawing uses a 24 x 24 grid, so at the present icon size the scale is 1; a width of
        // 48 would give 2.
        const qreal s = width() / 24.0;
        painter.scale(s, s);
        // Legs and feelers.
        painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
        for (const qreal y : {10.0, 14.0, 18.0}) {
            painter.drawLine(QPointF(7, y), QPointF(3, y - 1.5));
            painter.drawLine(QPointF(17, y), QPointF(21, y - 1.5));
        }
        painter.drawLine(QPointF(10, 5), QPointF(8, 2));
        painter.drawLine(QPointF(14, 5), QPointF(16, 2));
        // Head and body, the wing line left open.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(8.5, 3.5, 7, 5));
        painter.drawEllipse(QRectF(6.5, 7.5, 11, 14));
        painter.setPen(QPen(Qt::white, 1));
        painter.drawLine(QPointF(12, 9), QPointF(12, 21));
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // Screen coordinates, because the icon itself moves during a drag and positions relative
        // to it would move along.
        m_pressAt = event->globalPosition();
        m_lastAt = m_pressAt;
        m_dragging = false;
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        const QPointF at = event->globalPosition();
        // Below the threshold `m_lastAt` stays at the press point, so the first real step makes up
        // for the distance held back. With a threshold of 10, a press at (100, 100) and a move to
        // (106, 103) add up to 9 and do nothing; going on to (108, 104) moves the tool by (8, 4).
        if (!m_dragging && (at - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
        const QPointF delta = at - m_lastAt;
        m_lastAt = at;
        m_tool->updatePosition(delta);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // A release after a drag, or outside the icon, does not count as a click.
        if (!m_dragging && rect().contains(event->position().toPoint()))
            m_tool->onTabIndexWillChanged();
        m_dragging = false;
    }

private:
    DebugToolView* m_tool;
    QPointF m_pressAt;
    QPointF m_lastAt;
    bool m_dragging = false;
};

// The grey box around a panel, with its soft shadow.
class PanelBox final : public QWidget {
public:
    explicit PanelBox(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("debug-tool-panel-box"));
        auto* layout = new QVBoxLayout(this);
        // Shadow and inner margin together keep the panel 6 + 10 = 16 pixels from the widget's
        // edge.
        layout->setContentsMargins(shadowBlur + boxMargin, shadowBlur + boxMargin, shadowBlur + boxMargin, shadowBlur + boxMargin);
        // Ties the box to its layout's size hint, so it grows and shrinks with the panel. The
        // resize this causes is what the view's event filter listens for.
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

    // The box itself, within the margin its shadow takes.
    QRect boxRect() const { return rect().adjusted(shadowBlur, shadowBlur, -shadowBlur, -shadowBlur); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(boxRect(), boxRadius, boxRadius);
        // Painted before the fill, which then covers the part of the shadow under the box.
        Effects::paintShadow(painter, shape, QColor(0, 0, 0, 60), shadowBlur, 0, QPointF(0, 2));
        QColor fill = QColor::fromRgba(boxGrey);
        // Replaces the full alpha in `boxGrey`, so what lies below shows through slightly.
        fill.setAlphaF(0.9);
        painter.fillPath(shape, fill);
    }
};

} // namespace

DebugToolView::DebugToolView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("debug-tool"));
    m_box = new PanelBox(this);
    m_box->hide();
    // A panel that changes its size moves the edge of what takes clicks.
    m_box->installEventFilter(this);
    m_icon = new BeetleIcon(this, this);
    // A view made by place() has no parent at this point, so this branch is skipped and its
    // geometry is left to the host.
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    // A redraw each second while shown; the timer goes with the view.
    m_tick = new QTimer(this);
    m_tick->setInterval(Timings::current().debugToolTick);
    connect(m_tick, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_tick->start();
    // Needs the icon and the box to exist. A hidden widget gets its resize event only when it is
    // about to be shown, so the first layout is done here.
    layoutChildren();
}

DebugToolView::~DebugToolView() = default;

DebugToolView* DebugToolView::place(OverlayHost* host)
{
    auto* view = new DebugToolView;
    host->place(view, OverlayBand::debugTool, true);
    return view;
}

DebugToolView* DebugToolView::sync(OverlayHost* host)
{
    if (!host)
        return nullptr;
    DebugToolView* shown = nullptr;
    const QList<DebugToolView*> tools = host->findChildren<DebugToolView*>(QString(), Qt::FindDirectChildrenOnly);
    for (DebugToolView* tool : tools) {
        // One going already (deleteLater) counts as gone.
        if (tool->property(leavingProperty).toBool())
            continue;
        // While the flag is on, the first tool found that is not leaving is kept; further ones, or
        // all of them when the flag is off, are retired below.
        if (!shown && app().debugToolOpened()) {
            shown = tool;
            continue;
        }
        // Later, not now: the tool's own "Close this" may be what cleared the flag.
        tool->setProperty(leavingProperty, true);
        // Hidden at once, so the tool disappears now even though the object lives on until the
        // event loop deletes it.
        tool->hide();
        tool->deleteLater();
    }
    if (!shown && app().debugToolOpened())
        shown = place(host);
    return shown;
}

void DebugToolView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Without this check, hiding the view and showing it again would step on to the next panel.
    if (m_started)
        return;
    m_started = true;
    // Right after the first frame the tool box opens by itself.
    QTimer::singleShot(0, this, [this] { onTabIndexWillChanged(); });
}

void DebugToolView::onTabIndexWillChanged()
{
    // Runs 0, 1, 2, 3 and back to 0, since (3 + 1) % 4 is 0. The old panel is deleted on the spot,
    // so this must not be called from one of that panel's own handlers.
    m_panelIndex = (m_panelIndex + 1) % 4;
    // The panel shown before goes with its state.
    delete m_panel.data();
    QWidget* panel = nullptr;
    switch (m_panelIndex) {
    case 1:
        panel = new detail::DebugToolBox;
        m_iconColor = QColor::fromRgba(blue);
        break;
    case 2:
        panel = new detail::DebugInfoBox;
        m_iconColor = QColor::fromRgba(green);
        break;
    case 3:
        panel = new detail::DebugLogBox;
        m_iconColor = QColor::fromRgba(purple);
        break;
    default:
        m_iconColor = QColor::fromRgba(blueGrey);
        break;
    }
    // Null in state 0, which tells layoutChildren to leave the box out of the mask.
    m_panel = panel;
    if (panel) {
        // The layout gives the panel to the box as its parent, so the box deletes it if the view
        // goes first.
        m_box->layout()->addWidget(panel);
        m_box->show();
    } else {
        m_box->hide();
    }
    m_icon->update();
    layoutChildren();
}

void DebugToolView::updatePosition(QPointF delta)
{
    const qreal w = width();
    const qreal h = height();
    // Kept as a fraction and rounded only in iconPosition(), so small movements add up. Movement
    // beyond an edge is dropped, so the icon follows again as soon as the drag turns back.
    m_left += delta.x();
    if (m_left < 0)
        m_left = 0;
    // In a view 1280 wide, 1250 moved by 20 gives 1270; as 1270 + 24 exceeds 1280, it becomes
    // 1256.
    if (m_left + iconSize > w)
        m_left = w - iconSize;
    m_top += delta.y();
    if (m_top < 0)
        m_top = 0;
    if (m_top + iconSize > h)
        m_top = h - iconSize;
    layoutChildren();
}

bool DebugToolView::eventFilter(QObject* watched, QEvent* event)
{
    // The new geometry leads to the view's own resizeEvent, which lays the children out. Events
    // are only observed here and still reach their receiver.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    else if (watched == m_box && event->type() == QEvent::Resize && !m_laying)
        layoutChildren();
    return QWidget::eventFilter(watched, event);
}

void DebugToolView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void DebugToolView::layoutChildren()
{
    // Adjusting the box below can resize it, and its resize event would call this method again
    // through the event filter. The flag stops that and gets its former value back on return.
    const QScopedValueRollback laying(m_laying, true);
    const QPoint at = iconPosition();
    m_icon->move(at);
    QRegion input(m_icon->geometry());
    if (m_panel) {
        auto* box = static_cast<PanelBox*>(m_box);
        // The size must be settled before the geometry joins the mask. With the icon at (20, 20)
        // the box goes to (20 + 24 + 5 - 6, 20 - 6) = (43, 14), so its painted edge starts at 49,
        // 5 pixels from the icon.
        box->adjustSize();
        // The box lies right of the icon, level with its top; it is not kept
        // on the screen, so near the right edge it runs past it.
        box->move(at.x() + iconSize + panelGap - shadowBlur, at.y() - shadowBlur);
        // Its shadow belongs to it.
        input += box->geometry();
        box->raise();
    }
    // Raised after the box, whose shadow margin reaches one pixel over the icon.
    m_icon->raise();
    // Outside the icon and the box the layer takes no clicks.
    setMask(input);
    update();
}

} // namespace panel
