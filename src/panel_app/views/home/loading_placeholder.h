#pragma once

#include <QList>
#include <QWidget>

namespace panel {

class DragArea;
class Loading;
class LoadingAnimation;
class ButtonBase;

// What the home page shows while the application loads: a shimmering
// skeleton of the screen about to appear with a loading animation over it.
// On the desktop it mirrors the window frame (sidebar and title bar) and
// its title bar works: the window can be dragged there and closed at once.
class LoadingPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit LoadingPlaceholder(QWidget* parent = nullptr);

    LoadingAnimation* animation() const { return m_animation; }
    // Desktop only (else null).
    ButtonBase* closeButton() const { return m_close; }
    // Every skeleton card.
    QList<Loading*> cards() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layOutWorkspace(QRect area);
    void layOutDesktop();

    QWidget* m_workspace = nullptr;
    QList<Loading*> m_workspaceCards;
    QList<Loading*> m_frameCards;
    DragArea* m_logoArea = nullptr;
    DragArea* m_dragArea = nullptr;
    ButtonBase* m_close = nullptr;
    LoadingAnimation* m_animation = nullptr;
};

} // namespace panel
