#pragma once

#include <QPointer>
#include <QWidget>

namespace panel {

class DragArea;
class GuideController;

// The top layer of the guide's hosts: two strips over the window's title
// bar, from the left edge to 218 px and from 518 px to the right edge, 72 px
// high, leaving the toolbar between them to the overlay. Each strip stays
// the window's drag area (a drag moves the window, a double click maximises
// or restores it) and a single click moves the guide on. They cover the
// window's buttons, so those can't be used while the guide is shown. The
// rest of the layer lets every click through to the overlay.
class TitleBarStrips : public QWidget {
    Q_OBJECT
public:
    static constexpr int leftWidth = 218;
    static constexpr int rightFrom = 518;
    static constexpr int stripHeight = 72;

    explicit TitleBarStrips(GuideController& controller, QWidget* parent = nullptr);

    DragArea* left() const { return m_left; }
    DragArea* right() const { return m_right; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<GuideController> m_controller;
    DragArea* m_left;
    DragArea* m_right;
};

} // namespace panel
