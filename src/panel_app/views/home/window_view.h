#pragma once

#include "panel_app/views/home/home_editing_bindings.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace panel {

class ButtonBase;
class ButtonTile;
class DragArea;
class HomeLogic;
class PerformArea;
class ScrollArea;
class SpeechBubble;

// The designer's main window on the desktop: the title bar (logo, toolbar,
// brand, window buttons), the sidebar, the add panel that slides out of it,
// the management menu that drops from the title bar, the version bubble,
// the busy veil, and the workspace on its 1280 x 800 canvas. Every control
// hands its action to the home controller; the frame keeps only whether the
// window was maximised. On the panel it is the workspace alone.
class WindowView : public QWidget {
    Q_OBJECT
public:
    static constexpr int addPanelHiddenLeft = -380;
    static constexpr int menuWidth = 200;
    static constexpr int menuLeft = 515;
    static constexpr int menuShownTop = 75;
    static constexpr int menuHiddenTop = -380;

    explicit WindowView(HomeLogic& home, QWidget* parent = nullptr);

    void refresh();

    PerformArea* performArea() const { return m_performArea; }
    // The toolbar's buttons in order: new, load, export, template, preview, management.
    const QList<ButtonBase*>& toolbarButtons() const { return m_toolbar; }
    ButtonTile* addTile() const { return m_addTile; }
    ButtonBase* settingsButton() const { return m_settings; }
    ButtonBase* supportButton() const { return m_support; }
    ButtonBase* closeButton() const { return m_close; }
    QList<DragArea*> dragAreas() const { return {m_logoArea, m_brandArea}; }
    QWidget* addPanel() const { return m_addPanel; }
    QWidget* toolMenu() const { return m_menu; }
    QWidget* menuShield() const { return m_menuShield; }
    SpeechBubble* versionBubble() const { return m_bubble; }
    QWidget* busyVeil() const { return m_veil; }
    // The icon the maximise button shows now.
    QString maximizeGlyph() const;
    bool lastMaximizedState() const { return m_lastMaximized; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTitleBar();
    void buildSidebar();
    void buildAddPanel();
    void buildMenu();
    void layOut();
    void onMaximizedChanged(bool maximized);
    // Closes the add panel when it is shown, then runs the action.
    std::function<void()> dismissAndCall(std::function<void()> action);
    bool hasConfig() const;
    bool canEdit() const;

    QPointer<HomeLogic> m_home;
    HomeEditing m_editing;
    bool m_lastMaximized = false;

    QWidget* m_titleBar = nullptr;
    DragArea* m_logoArea = nullptr;
    DragArea* m_brandArea = nullptr;
    QWidget* m_toolbarBox = nullptr;
    QList<ButtonBase*> m_toolbar;
    ButtonBase* m_maximize = nullptr;
    ButtonBase* m_close = nullptr;
    QWidget* m_sidebar = nullptr;
    ButtonTile* m_addTile = nullptr;
    ButtonBase* m_settings = nullptr;
    ButtonBase* m_support = nullptr;
    ScrollArea* m_canvas = nullptr;
    PerformArea* m_performArea = nullptr;
    QWidget* m_addShield = nullptr;
    QWidget* m_menuShield = nullptr;
    QWidget* m_addPanel = nullptr;
    QList<ButtonTile*> m_buttonTiles;
    QWidget* m_menu = nullptr;
    SpeechBubble* m_bubble = nullptr;
    QWidget* m_veil = nullptr;
    bool m_addShown = false;
    bool m_menuShown = false;
};

} // namespace panel
