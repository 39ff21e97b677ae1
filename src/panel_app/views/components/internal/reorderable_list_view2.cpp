/*
 * Shows child widgets as rows in a scrolling column and turns pointer gestures and context menu
 * actions into move requests. rebuildRows() wraps the children in rows and installs the event
 * filter, which leads a press to startDrag(), moves to followDrag() and the release to endDrag().
 * Drops and menu actions both end in reorder(), which only tells the owner; the order changes when
 * the owner calls moveChild(). After a rebuild m_children, m_rows and m_handles share one index,
 * and m_dragIndex is -1 while no drag runs.
 */
#include "panel_app/views/components/internal/reorderable_list_view2.h"

#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/ui/cursors.h"
#include "panel_app/platform/ui/painted_effects.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/views/components/internal/scroll_area.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace panel {

namespace {

constexpr int menuGlyphWidth = 24;

// The default drag handle: the three white bars of a "menu" glyph.
class MenuHandle : public QWidget {
public:
    explicit MenuHandle(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("reorder-handle"));
        setFixedWidth(menuGlyphWidth);
        setCursor(Cursors::grab);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal middle = height() / 2.0;
        // Bars are 2 high and 6 apart, centred on the middle: at height 40 their tops lie at 13,
        // 19 and 25.
        for (int bar = -1; bar <= 1; ++bar)
            painter.fillRect(QRectF(3, middle + bar * 6 - 1, width() - 6, 2), Qt::white);
    }
};

// The line that shows, while a row is dragged, where it will land.
constexpr int placeholderThickness = 3;

class Placeholder : public QWidget {
public:
    explicit Placeholder(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("reorder-placeholder"));
        // The line is raised above the rows, so it must let pointer events through to them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedHeight(placeholderThickness);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::current().primaryColor());
        painter.drawRoundedRect(QRectF(rect()), placeholderThickness / 2.0, placeholderThickness / 2.0);
    }
};

// Gives the header or footer its share of the padding. The layout makes the widget a child of the
// box, so it is destroyed with the box.
QWidget* boxed(QWidget* widget, const QMargins& insets)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(insets);
    layout->setSpacing(0);
    layout->addWidget(widget);
    return box;
}

} // namespace

ReorderableListView2::ReorderableListView2(QList<QWidget*> children, ReorderCallback onReorder, ProxyDecorator proxyDecorator,
    ReorderableListOptions options, QWidget* parent)
    : QScrollArea(parent)
    , m_children(std::move(children))
    , m_onReorder(std::move(onReorder))
    , m_proxyDecorator(std::move(proxyDecorator))
    , m_options(std::move(options))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollArea::useThinBars(this);
    m_longPress = new QTimer(this);
    m_longPress->setSingleShot(true);
    // The list may have been rebuilt with fewer children between the press and the timeout, so the
    // remembered index is checked again before it is used.
    connect(m_longPress, &QTimer::timeout, this, [this] {
        if (m_pressedIndex >= 0 && m_pressedIndex < count())
            startDrag(m_pressedIndex, m_pressGlobal);
    });

    const QMargins padding = m_options.padding.value_or(QMargins());
    const bool header = m_options.header != nullptr;
    const bool footer = m_options.footer != nullptr;
    m_body = new QWidget;
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (header)
        column->addWidget(boxed(m_options.header, {padding.left(), padding.top(), padding.right(), 0}));
    m_listBox = new QWidget;
    m_list = new QVBoxLayout(m_listBox);
    // The header's box already carries the top padding and the footer's the bottom, so the list
    // leaves out those edges. With a padding of 10 and only a header, the header gets 10 on top,
    // and the list 0 on top and 10 below.
    m_list->setContentsMargins(padding.left(), header ? 0 : padding.top(), padding.right(), footer ? 0 : padding.bottom());
    m_list->setSpacing(0);
    column->addWidget(m_listBox);
    if (footer)
        column->addWidget(boxed(m_options.footer, {padding.left(), 0, padding.right(), padding.bottom()}));
    // Takes up the spare height, so that a few rows stay at the top instead of spreading over the
    // viewport.
    column->addStretch(1);
    // setWidget() switches on the widget's background filling, so the calls that switch it off
    // must come after it.
    setWidget(m_body);
    // The list lies on its owner's ground (a scroll area would fill its
    // content with the window colour).
    m_body->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    rebuildRows();
}

QWidget* ReorderableListView2::child(int index) const
{
    return index >= 0 && index < count() ? m_children.at(index) : nullptr;
}

QWidget* ReorderableListView2::item(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index) : nullptr;
}

QWidget* ReorderableListView2::dragHandle(int index) const
{
    return index >= 0 && index < m_handles.size() ? m_handles.at(index) : nullptr;
}

QList<QAction*> ReorderableListView2::moveActions(int index) const
{
    QWidget* row = item(index);
    return row ? row->actions() : QList<QAction*>();
}

void ReorderableListView2::moveChild(int oldIndex, int newIndex)
{
    if (oldIndex < 0 || oldIndex >= count() || newIndex < 0 || newIndex > count())
        return;
    // Taking the child out moves those behind it up by one. Moving 1 to 4 therefore ends at index
    // 3, while moving 1 to 2 ends at 1 and is no move.
    const int to = newIndex > oldIndex ? newIndex - 1 : newIndex;
    if (to == oldIndex)
        return;
    m_children.move(oldIndex, to);
    rebuildRows();
}

void ReorderableListView2::rebuildRows()
{
    // A running drag refers to a row that is about to go, so it is cancelled without reporting a
    // drop.
    if (m_dragIndex >= 0)
        endDrag({}, false);
    // Take the children out of their old rows before the rows go.
    for (QWidget* child : std::as_const(m_children))
        child->setParent(m_listBox);
    // Deferred: this may run inside an event of one of the old rows' handles.
    for (QWidget* row : std::as_const(m_rows)) {
        m_list->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    // Cleared at once although the rows are deleted later: an event that still reaches an old row
    // or handle then matches no index in eventFilter().
    m_rows.clear();
    m_handles.clear();

    const bool desktop = !Platform::isPanel();
    for (int index = 0; index < count(); ++index) {
        QWidget* child = m_children.at(index);
        auto* row = new QWidget(m_listBox);
        row->setObjectName(child->objectName() + QStringLiteral("-row"));
        auto* layout = new QVBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child);
        // setParent() above hid the child, so it must be shown explicitly; this also shows a child
        // that the owner had hidden.
        child->show();
        addMoveActions(row, index);
        QWidget* handle = nullptr;
        if (desktop) {
            handle = m_options.buildMenu ? m_options.buildMenu(index, this) : nullptr;
            if (handle)
                handle->setParent(row);
            else
                handle = new MenuHandle(row);
            handle->installEventFilter(this);
            handle->raise();
            row->installEventFilter(this);
        } else {
            watchForLongPress(row);
        }
        // On the panel a null is stored, which keeps the handle indexes in step with the rows;
        // whoever reads the list must expect it.
        m_handles << handle;
        m_rows << row;
        m_list->addWidget(row);
    }
}

void ReorderableListView2::addMoveActions(QWidget* row, int index)
{
    row->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Targets are counted before the removal, as reorder() expects. For index 1 of 4 rows they are
    // 0 (start), 0 (up), 3 (down) and 4 (end). The index is fixed in each action, so the actions
    // hold only until the order changes; rebuildRows() makes new ones with the new rows.
    const auto add = [this, row, index](const QString& text, const QString& name, int target) {
        auto* action = new QAction(text, row);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, index, target] { reorder(index, target); });
        row->addAction(action);
    };
    if (index > 0) {
        add(QStringLiteral("Move to the start"), QStringLiteral("move-to-start"), 0);
        add(QStringLiteral("Move up"), QStringLiteral("move-up"), index - 1);
    }
    if (index < count() - 1) {
        add(QStringLiteral("Move down"), QStringLiteral("move-down"), index + 2);
        add(QStringLiteral("Move to the end"), QStringLiteral("move-to-end"), count());
    }
}

void ReorderableListView2::watchForLongPress(QWidget* widget)
{
    widget->installEventFilter(this);
    // A press goes to the innermost widget under the pointer, so the row's own filter would not
    // see it first. Widgets added inside a child later are not watched until the next rebuild.
    for (QWidget* inner : widget->findChildren<QWidget*>())
        inner->installEventFilter(this);
}

bool ReorderableListView2::eventFilter(QObject* watched, QEvent* event)
{
    const int handleIndex = m_handles.indexOf(qobject_cast<QWidget*>(watched));
    // The second test matters on the panel: a watched object that is no widget casts to null, and
    // null is found among the null handles there.
    if (handleIndex >= 0 && m_handles.at(handleIndex)) {
        auto* mouse = dynamic_cast<QMouseEvent*>(event); // null unless one of the mouse events below
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                // On a desktop the handle starts the drag at once.
                startDrag(handleIndex, mouse->globalPosition().toPoint());
                // Qt keeps sending the moves and the release to the widget that was pressed, even
                // when the pointer leaves it, so this handle's events carry the whole drag.
                return true;
            }
            break;
        default:
            if (carryDrag(event))
                return true;
            break;
        }
        return QScrollArea::eventFilter(watched, event);
    }

    const int rowIndex = m_rows.indexOf(qobject_cast<QWidget*>(watched));
    if (rowIndex >= 0 && event->type() == QEvent::Resize) {
        // The handle lies at the row's end edge, over its full height.
        if (QWidget* handle = m_handles.value(rowIndex)) {
            QWidget* row = m_rows.at(rowIndex);
            if (dynamic_cast<MenuHandle*>(handle)) {
                handle->setGeometry(row->width() - handleInset - handle->width(), 0, handle->width(), row->height());
            } else {
                // The handle is in no layout, so it is placed on each resize of the row. One with
                // a size hint of 40 by 20 in a row of 300 by 50 goes to x 260, y 15.
                const QSize size = handle->sizeHint().expandedTo(handle->minimumSize()).boundedTo(row->size());
                handle->setGeometry(row->width() - size.width(), (row->height() - size.height()) / 2, size.width(), size.height());
            }
        }
        return QScrollArea::eventFilter(watched, event);
    }

    if (Platform::isPanel()) {
        const int index = rowIndexOf(watched);
        if (index >= 0) {
            auto* mouse = dynamic_cast<QMouseEvent*>(event); // null unless one of the mouse events below
            switch (event->type()) {
            case QEvent::MouseButtonPress:
                if (mouse->button() == Qt::LeftButton) {
                    // Only remembered here: the press still goes on to the child, so that a tap
                    // works as usual, and the drag begins when the timer fires.
                    m_pressedIndex = index;
                    m_pressGlobal = mouse->globalPosition().toPoint();
                    m_longPress->start(Timings::current().longPress);
                }
                break;
            case QEvent::MouseMove:
                if (carryDrag(event))
                    return true;
                // Moving before the press is long enough is no long press.
                if (m_longPress->isActive()
                    && (mouse->globalPosition().toPoint() - m_pressGlobal).manhattanLength() >= QApplication::startDragDistance())
                    m_longPress->stop();
                break;
            case QEvent::MouseButtonRelease:
                m_longPress->stop();
                // Reset before carryDrag(), because a drop runs the owner's callback, which may
                // rebuild or delete this list.
                m_pressedIndex = -1;
                if (carryDrag(event))
                    return true;
                break;
            default:
                break;
            }
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

bool ReorderableListView2::carryDrag(QEvent* event)
{
    if (!isDragging())
        return false;
    auto* mouse = dynamic_cast<QMouseEvent*>(event); // null unless one of the mouse events below
    if (event->type() == QEvent::MouseMove) {
        followDrag(mouse->globalPosition().toPoint());
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        endDrag(mouse->globalPosition().toPoint(), true);
        return true;
    }
    return false;
}

int ReorderableListView2::rowIndexOf(const QObject* watched) const
{
    for (int index = 0; index < m_rows.size(); ++index) {
        const QWidget* row = m_rows.at(index);
        if (watched == row || row->isAncestorOf(qobject_cast<const QWidget*>(watched)))
            return index;
    }
    return -1;
}

void ReorderableListView2::startDrag(int index, QPoint globalPointer)
{
    if (isDragging() || index < 0 || index >= count())
        return;
    m_dragIndex = index;
    QWidget* row = m_rows.at(index);
    QPixmap picture = Effects::snapshot(row);
    if (m_proxyDecorator)
        picture = m_proxyDecorator(picture, index);
    // A child of the view itself and not of the scrolled body, so that scrolling during the drag
    // does not carry the picture along.
    m_ghost = new QLabel(this);
    m_ghost->setObjectName(QStringLiteral("reorder-ghost"));
    m_ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ghost->setPixmap(picture);
    m_ghost->resize(picture.deviceIndependentSize().toSize());
    const QPoint topLeft = row->mapTo(this, QPoint(0, 0));
    // Where in the row it was grabbed. Grabbed at y 112 with the row's top at 100, the offset is
    // 12, and a pointer at 150 later puts the picture at 138.
    m_grabOffset = mapFromGlobal(globalPointer) - topLeft;
    m_ghost->move(topLeft);
    m_ghost->show();
    m_ghost->raise();
    if (!m_placeholder)
        m_placeholder = new Placeholder(m_listBox);
    showLanding(globalPointer);
}

void ReorderableListView2::showLanding(QPoint globalPointer)
{
    // Over the row it would take: above it when the dragged row comes from
    // below, under it when from above; nothing over its own place.
    const int target = targetRowAt(globalPointer);
    if (!m_placeholder || target < 0 || target == m_dragIndex) {
        if (m_placeholder)
            m_placeholder->hide();
        return;
    }
    const QRect row = m_rows.at(target)->geometry();
    // bottom() is the last pixel inside the row, hence the + 1. With rows 40 high, dragging row 0
    // onto row 2 gives edge 120, and the line covers 119 to 121.
    const int edge = target < m_dragIndex ? row.top() : row.bottom() + 1;
    m_placeholder->setGeometry(row.left(), edge - placeholderThickness / 2, row.width(), placeholderThickness);
    m_placeholder->show();
    // The line is kept across rebuilds, and rows created after it would otherwise cover it.
    m_placeholder->raise();
}

void ReorderableListView2::followDrag(QPoint globalPointer)
{
    if (!m_ghost)
        return;
    // The row moves along the list only.
    m_ghost->move(m_ghost->x(), mapFromGlobal(globalPointer).y() - m_grabOffset.y());
    ensureVisible(0, m_listBox->mapFrom(this, mapFromGlobal(globalPointer)).y(), 0, m_ghost->height() / 2);
    // Comes after the scrolling, which can bring another row under a pointer that has not moved.
    showLanding(globalPointer);
}

void ReorderableListView2::endDrag(QPoint globalPointer, bool drop)
{
    const int from = m_dragIndex;
    // The drag state is cleared before the drop is reported: the callback may call moveChild(),
    // whose rebuildRows() would otherwise find a drag still running and end it again.
    m_dragIndex = -1;
    if (m_ghost) {
        m_ghost->deleteLater();
        m_ghost = nullptr;
    }
    if (m_placeholder)
        m_placeholder->hide();
    if (!drop || from < 0)
        return;
    // Released over a row, it takes that row's place (counted, as the
    // callback counts, before it is taken out); over its own, no move.
    const int target = targetRowAt(globalPointer);
    // Dropping row 1 on row 3 reports 4, which moveChild() turns back into index 3; dropping it on
    // row 0 reports 0.
    if (target >= 0 && target != from)
        reorder(from, target > from ? target + 1 : target);
}

int ReorderableListView2::targetRowAt(QPoint globalPointer) const
{
    // The row under the pointer; above the first the first, below the last the last.
    if (m_rows.isEmpty())
        return -1;
    const int y = m_listBox->mapFromGlobal(globalPointer).y();
    for (int index = 0; index < m_rows.size(); ++index) {
        // Rows are in ascending order, so the first whose bottom is not above the pointer is the
        // one. With three rows 40 high, y -5 gives 0, y 40 gives 1 and y 500 falls through to the
        // last, 2.
        if (y <= m_rows.at(index)->geometry().bottom())
            return index;
    }
    return static_cast<int>(m_rows.size()) - 1;
}

void ReorderableListView2::reorder(int oldIndex, int newIndex)
{
    if (oldIndex == newIndex || !m_onReorder)
        return;
    // The callback may build the list again (or drop it).
    const ReorderCallback callback = m_onReorder;
    // The local copy keeps the function alive if the owner deletes the list during the call, so no
    // member may be used after it.
    callback(oldIndex, newIndex);
}

} // namespace panel
