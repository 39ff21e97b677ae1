#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

namespace panel {

class AppLogic;
class HomeLogic;
class LoadingPlaceholder;
class WindowView;

// The application's lifecycle states as the home page names them.
enum class AppLifecycleState { resumed, inactive, paused, detached };

QString lifecycleName(AppLifecycleState state);
// Qt's application state in those terms. A desktop program is never paused:
// a hidden or suspended desktop application is only inactive.
AppLifecycleState lifecycleOf(Qt::ApplicationState state, bool desktop);

// The root screen on every platform: the loading placeholder until the
// application state has loaded, then the window frame (on the panel, the
// workspace). It asks for the loading after its first frame (what puts the
// program together answers `loadWanted` with the load), follows the
// application's lifecycle, keeps the debug tool's slot in step with the
// application state and, on the panel, guards the back key. Removing it
// ends the application state.
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);
    ~HomePage() override;

    void onLifecycleChanged(AppLifecycleState state);

    LoadingPlaceholder* loadingPlaceholder() const { return m_placeholder; }
    WindowView* windowView() const { return m_window; }
    bool loadStarted() const { return m_loadStarted; }

Q_SIGNALS:
    // Once, a turn of the event loop after the first frame: the placeholder
    // is on screen, and the loading can begin.
    void loadWanted();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void noticeFrame();
    void refresh();
    void showOrHideDebugLayer();
    void leaveProgram();

    // The application state shown; none once it has gone (at exit).
    QPointer<AppLogic> m_state;
    QPointer<HomeLogic> m_home;
    LoadingPlaceholder* m_placeholder = nullptr;
    WindowView* m_window = nullptr;
    bool m_loadStarted = false;
    bool m_guarded = false;
};

} // namespace panel
