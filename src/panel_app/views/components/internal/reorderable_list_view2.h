#pragma once

#include <QLabel>
#include <QList>
#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <optional>

class QAction;
class QTimer;
class QVBoxLayout;

namespace panel {

// Called with the dragged item's index and the position it is dropped at,
// counted before the item is taken out (moving item 2 below item 3 gives 4).
using ReorderCallback = std::function<void(int oldIndex, int newIndex)>;
// The look of the dragged item, from a picture of the item and its index.
// None: the picture itself.
using ProxyDecorator = std::function<QPixmap(const QPixmap& item, int index)>;

struct ReorderableListOptions {
    // Builds an item's drag handle, placed at the item's end edge and
    // starting a drag when pressed; none: a white "menu" glyph.
    std::function<QWidget*(int index, QWidget* context)> buildMenu;
    QWidget* footer = nullptr;
    QWidget* header = nullptr;
    std::optional<QMargins> padding;
};

// A vertical list of keyed rows (the key is the child's object name) that
// the user drags into a new order. On a desktop every row has a drag handle
// that starts the drag at once; on the panel a long press on the row does.
// A drop reports the move through `onReorder`; the list itself changes
// nothing until its owner moves the child (moveChild) or builds it again.
// Each row also offers the moves as actions (its context menu): "Move to the
// start", "Move up", "Move down", "Move to the end", where they move it.
class ReorderableListView2 : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int handleInset = 8;

    ReorderableListView2(QList<QWidget*> children, ReorderCallback onReorder, ProxyDecorator proxyDecorator, ReorderableListOptions options = {},
        QWidget* parent = nullptr);

    int count() const { return static_cast<int>(m_children.size()); }
    QWidget* child(int index) const;
    // The row around the child at `index`.
    QWidget* item(int index) const;
    // The row's drag handle (null on the panel).
    QWidget* dragHandle(int index) const;
    QList<QAction*> moveActions(int index) const;

    // Moves a child as a drop at `newIndex` (counted before the removal) does.
    void moveChild(int oldIndex, int newIndex);

    bool isDragging() const { return m_dragIndex >= 0; }
    // The picture that follows the pointer while dragging (null otherwise).
    QWidget* ghost() const { return m_ghost; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row;
    void rebuildRows();
    void addMoveActions(QWidget* row, int index);
    void watchForLongPress(QWidget* widget);
    void startDrag(int index, QPoint globalPointer);
    void followDrag(QPoint globalPointer);
    void endDrag(QPoint globalPointer, bool drop);
    // Moves or drops a running drag by a pointer event; false when it is none of those.
    bool carryDrag(QEvent* event);
    int rowIndexOf(const QObject* watched) const;
    // The row a drop at the pointer lands at (-1 with no rows).
    int targetRowAt(QPoint globalPointer) const;
    void showLanding(QPoint globalPointer);
    void reorder(int oldIndex, int newIndex);

    QList<QWidget*> m_children;
    QList<QWidget*> m_rows;
    QList<QWidget*> m_handles;
    ReorderCallback m_onReorder;
    ProxyDecorator m_proxyDecorator;
    ReorderableListOptions m_options;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_list = nullptr;
    QWidget* m_listBox = nullptr;
    QLabel* m_ghost = nullptr;
    QWidget* m_placeholder = nullptr;
    QTimer* m_longPress = nullptr;
    int m_dragIndex = -1;
    int m_pressedIndex = -1;
    QPoint m_pressGlobal;
    QPoint m_grabOffset;
};

} // namespace panel
