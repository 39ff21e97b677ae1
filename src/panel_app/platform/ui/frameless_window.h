#pragma once

#include <QWidget>

namespace panel {

// The designer's top-level window without the system's frame: the program
// draws its own title bar (with DragArea) and window buttons. Besides what
// every QWidget window does (close, hide, show, resize, minimum size) it
// minimises, maximises and restores, tracks the maximised state however it
// changes (a double click on a drag area, the system), and centres itself.
// Where no window manager gives windows the keyboard (the panel's own X
// server), it takes it itself when shown and when pressed.
class FramelessWindow : public QWidget {
    Q_OBJECT
public:
    explicit FramelessWindow(QWidget* parent = nullptr);

    // The view that fills the window.
    void setContent(QWidget* content);
    QWidget* content() const;

    void minimize();
    void maximize();
    void restore();
    void toggleMaximized();
    bool maximized() const { return m_maximized; }

    // Centres the window in the available area of its screen.
    void centerOnScreen();

    // The frameless window that holds `widget` (null when it is another kind of window).
    static FramelessWindow* of(const QWidget* widget);

Q_SIGNALS:
    void maximizedChanged(bool maximized);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_maximized = false;
};

} // namespace panel
