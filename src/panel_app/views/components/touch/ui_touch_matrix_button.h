#pragma once

#include "panel_app/views/components/touch/touch_button_face.h"
#include "panel_app/views/components/touch/touch_cell_look.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace panel {

class TouchLayoutElement;
struct TouchColor;

struct UiTouchMatrixButtonCallbacks {
    // A sink's release: report `action` for its element.
    std::function<void()> onAction;
    // A source was dropped on this sink.
    std::function<void(const std::shared_ptr<TouchLayoutElement>& dropped)> onDrop;
    // The side light for the duration of a source's drag.
    std::function<void(const TouchColor& color)> turnOnSideLight;
    std::function<void()> turnOffSideLight;
};

// One square cell of a Slide Layout page's source or sink list. Outside
// edit mode a source can be dragged onto a sink (the side light shows the
// source's colour meanwhile) and a sink reports its release; a source
// ignores presses. A sink shows the icon and colour of the source routed to
// it and follows that routing.
class UiTouchMatrixButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal pressLevel READ pressLevel WRITE setPressLevel)
public:
    static constexpr qreal radius = 4.8;

    UiTouchMatrixButton(std::shared_ptr<TouchLayoutElement> element, bool editable, int side, UiTouchMatrixButtonCallbacks callbacks,
        QWidget* parent = nullptr);
    ~UiTouchMatrixButton() override;

    const std::shared_ptr<TouchLayoutElement>& element() const { return m_element; }
    bool editable() const { return m_editable; }
    void setEditable(bool editable);
    bool isSink() const;
    bool isSource() const;

    bool isPressed() const { return m_pressed; }
    // How much of the press glow shows: it fades in and out over 50 ms.
    qreal pressLevel() const { return m_pressLevel; }
    void setPressLevel(qreal level);
    bool willDragAccept() const { return m_willDragAccept; }
    void changeWillDragAccept(bool accept);
    // Ends a press without a report: the carousel took the gesture as a swipe.
    void cancelPress();

    const TouchButtonFace& face() const { return m_face; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // What the cell's picture is drawn from, as it stands.
    TouchCellLook look() const;
    void rebuild();
    void setPressed(bool pressed, bool report);

    std::shared_ptr<TouchLayoutElement> m_element;
    bool m_editable;
    UiTouchMatrixButtonCallbacks m_callbacks;
    TouchButtonFace m_face;
    QColor m_labelColor;
    bool m_pressed = false;
    qreal m_pressLevel = 0;
    bool m_willDragAccept = false;
    // A drag of this source has ended elsewhere: Qt still counts the
    // pointer as over it (the drag kept its moves) until it moves again.
    bool m_draggedAway = false;
    QMetaObject::Connection m_subscription;
    // The look of the last paint.
    std::optional<TouchCellLook> m_painted;
};

} // namespace panel
