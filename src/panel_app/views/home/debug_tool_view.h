#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QTimer;

namespace panel {

class OverlayHost;

// The debug tool: a layer over the whole screen holding a small beetle icon
// that the user drags anywhere; each click on it shows the next of three
// panels beside it (the tool box of actions, the information panel, the live
// log), a fourth click hides the panel. Only the icon and the panel's box
// take clicks: everything else reaches the screens below.
//
// It fills its parent and follows its size; the home page puts one into the
// debug-tool band of its overlay host (place) while the application's
// debug-tool flag is on and deletes it when the flag goes off, so every
// opening starts afresh at (20, 20) with the tool box open.
class DebugToolView : public QWidget {
    Q_OBJECT
public:
    static constexpr int iconSize = 24;
    static constexpr int panelGap = 5;
    static constexpr QRgb blueGrey = 0xFF607D8B;
    static constexpr QRgb blue = 0xFF2196F3;
    static constexpr QRgb green = 0xFF4CAF50;
    static constexpr QRgb purple = 0xFF9C27B0;

    explicit DebugToolView(QWidget* parent = nullptr);
    ~DebugToolView() override;

    // A new tool in the debug-tool band of `host`, filling it.
    static DebugToolView* place(OverlayHost* host);
    // What the home page does after each rebuild: one tool in `host` while
    // the application's debug-tool flag is on (placed when there is none),
    // none while it is off. Returns the tool shown, or null.
    static DebugToolView* sync(OverlayHost* host);

    // 0 no panel, 1 tool box, 2 information, 3 log.
    int panelIndex() const { return m_panelIndex; }
    QColor iconColor() const { return m_iconColor; }
    QPoint iconPosition() const { return {qRound(m_left), qRound(m_top)}; }
    // The panel shown (null when none).
    QWidget* panel() const { return m_panel; }
    QWidget* icon() const { return m_icon; }
    // The box around the panel (hidden while none is shown).
    QWidget* panelBox() const { return m_box; }

    // The next panel, 3 wrapping to none (a click on the icon).
    void onTabIndexWillChanged();
    // Moves the icon by a drag's movement, kept on the screen.
    void updatePosition(QPointF delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutChildren();

    int m_panelIndex = 0;
    QColor m_iconColor = QColor::fromRgba(blueGrey);
    qreal m_left = 20;
    qreal m_top = 20;
    bool m_started = false;
    bool m_laying = false;
    QWidget* m_icon = nullptr;
    QWidget* m_box = nullptr;
    QPointer<QWidget> m_panel;
    QTimer* m_tick = nullptr;
};

} // namespace panel
