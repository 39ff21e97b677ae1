#pragma once

#include <QPoint>
#include <QWidget>

namespace panel {

// A part of a frameless window's title bar that handles the window: dragging
// it moves the window, a double click maximises or restores it. It asks the
// window system to move the window and, where the system can't (no window
// manager, the offscreen platform), moves it by the pointer's deltas itself.
// Every press is reported as `pressed` (a dialog over the window treats it
// as a tap outside its box); a click that moves nothing also as `clicked`.
class DragArea : public QWidget {
    Q_OBJECT
public:
    explicit DragArea(QWidget* parent = nullptr);

Q_SIGNALS:
    void pressed();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    enum class Gesture { none, pressed, systemMove, pointerMove };
    Gesture m_gesture = Gesture::none;
    QPoint m_pressGlobal;
    QPoint m_lastGlobal;
};

} // namespace panel
