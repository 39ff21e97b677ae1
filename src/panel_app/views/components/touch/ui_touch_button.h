#pragma once

#include "panel_app/views/components/touch/touch_button_face.h"
#include "panel_app/views/components/touch/touch_cell_look.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QTimer;

namespace panel {

class ButtonBase;
class ITouchButton;
class TouchLayoutElement;
class UiZoomPreview;

// What the page view gives a cell at each build.
struct UiTouchButtonProps {
    std::shared_ptr<TouchLayoutElement> element;
    bool editable = false;
    bool canTransform = false;
    bool pasteEnabled = false;
};

// The cell's reports, each for its own element.
struct UiTouchButtonCallbacks {
    std::function<void()> onAction;
    std::function<void()> onRelease;
    std::function<void()> onAdd;
    std::function<void()> onEdit;
    std::function<void()> onDelete;
    std::function<void()> onCopy;
    std::function<void()> onPaste;
    std::function<void()> onTransform;
    // A hold of a cell that repeats while held starts (true) or ends.
    std::function<void(bool held)> onHold;
    // A dragged element was dropped on this cell.
    std::function<void(const std::shared_ptr<TouchLayoutElement>& dropped)> onSwap;
};

// One cell of a grid page: the view of one layout element at its rectangle.
// It draws the element's button by its kind and run-time state, turns holds
// into reports (a press, a release, a repeat every interval while held), and
// in edit mode offers the cell's tools: the dashed outline, the add button of
// an empty cell, the hover tools and dragging its button onto another cell.
// A get-only button's reply is shown on the enlarged canvas.
//
// The cell lives as long as its element stays on the page: the page view
// hands it new props at every rebuild, and the cell updates in place, so a
// hold, a hover or an open reply survive notifications. A hold ends at the
// release, when the pointer leaves the cell, at a touch cancel, when the cell
// is hidden or an input-blocking overlay opens; each of these is a release.
class UiTouchButton : public QWidget {
    Q_OBJECT
    // How far the pressed look has faded in: 0 released, 1 pressed.
    Q_PROPERTY(qreal pressLevel READ pressLevel WRITE setPressLevel)
public:
    static constexpr qreal radius = 9.6;

    UiTouchButton(UiTouchButtonProps props, UiTouchButtonCallbacks callbacks, QWidget* layoutContext, QWidget* parent = nullptr);
    ~UiTouchButton() override;

    // A new build of the page: same element, maybe other mode or flags.
    void setProps(UiTouchButtonProps props);
    const UiTouchButtonProps& props() const { return m_props; }

    const TouchButtonFace& face() const { return m_face; }
    bool isPressed() const { return m_pressed; }
    qreal pressLevel() const { return m_pressLevel; }
    void setPressLevel(qreal level);
    bool isHovered() const { return m_hovered; }
    bool dropHighlight() const { return m_dropHighlight; }
    // The tools, while shown (else null): by key "tool-edit", "tool-copy",
    // "tool-delete", "tool-split", "tool-expand", "tool-paste", and the add
    // button "cell-add".
    ButtonBase* tool(const QString& key) const;
    // The reply's wrapper while a get-only reply is shown.
    UiZoomPreview* replyPreview() const { return m_reply; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ITouchButton* button() const;
    // What the cell's picture is drawn from, as it stands.
    TouchCellLook look() const;
    void rebuild();
    void watchButton();
    void syncReply();
    void syncTools();
    void updateCursorAndInput();
    void beginHold();
    void endHold();
    void onRepeatTick();
    void setHovered(bool hovered);
    void setDropHighlight(bool highlight);
    void watchOverlays();
    // The window watched for the pointer leaving it while on this cell.
    void watchWindowLeave(bool watch);
    bool replyShown() const;

    UiTouchButtonProps m_props;
    UiTouchButtonCallbacks m_callbacks;
    QPointer<QWidget> m_layoutContext;
    TouchButtonFace m_face;

    bool m_pressed = false;
    qreal m_pressLevel = 0;
    bool m_hovered = false;
    bool m_dropHighlight = false;
    bool m_repeatFired = false;
    QTimer* m_repeatTimer = nullptr;
    // The button watched, and the connection of its observable.
    const ITouchButton* m_watched = nullptr;
    QMetaObject::Connection m_subscription;
    bool m_dragRegistered = false;
    bool m_dropRegistered = false;
    bool m_overlaysWatched = false;
    QPointer<QWidget> m_leaveWatched;

    ButtonBase* m_add = nullptr;
    QList<QPointer<ButtonBase>> m_tools;
    QString m_toolsShown; // what the shown tools were built for
    UiZoomPreview* m_reply = nullptr;
    // The look of the last paint.
    std::optional<TouchCellLook> m_painted;
};

} // namespace panel
