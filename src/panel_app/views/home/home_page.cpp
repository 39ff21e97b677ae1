/*
 * Shows a placeholder while the application loads and the main window view afterwards, and ties
 * the program's lifecycle to the controller. The first paint, of the page or of the placeholder
 * covering it, triggers loadWanted once. Each notification of the state runs refresh, which builds
 * the view when loading first ends and from then on only switches visibility. Changes of the
 * application state are mapped to lifecycle states that save data and switch the held source's
 * side light, and destroying the page begins the shutdown.
 */
#include "panel_app/views/home/home_page.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/app/app_shutdown.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/platform/ui/overlay_host.h"
#include "panel_app/plugin/native_plugin.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/home/back_pressed.h"
#include "panel_app/views/home/debug_tool_view.h"
#include "panel_app/views/home/home_logic.h"
#include "panel_app/views/home/loading_placeholder.h"
#include "panel_app/views/home/window_view.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QVBoxLayout>

namespace panel {

namespace {

// The window is a guarded pointer because it may be destroyed while the device is being asked.
QCoro::Task<> leaveUnlessLocked(QPointer<QWidget> window)
{
    std::optional<QVariant> status;
    try {
        QCoro::Task<std::optional<QVariant>> asking = NativePlugin::apply(PluginMethod::getLockStatus);
        status = co_await std::move(asking);
    } catch (const std::exception&) {
        status.reset();
    }
    // Only a definite true keeps the program open. A failed call, no answer or a value that isn't
    // a bool counts as unlocked, and the window closes.
    if (status && status->typeId() == QMetaType::Bool && status->toBool()) {
        Log::info(QStringLiteral("The app lock is on: the device keeps the program on its screen."));
        co_return;
    }
    if (window)
        window->close();
}

} // namespace

QString lifecycleName(AppLifecycleState state)
{
    switch (state) {
    case AppLifecycleState::resumed:
        return QStringLiteral("resumed");
    case AppLifecycleState::inactive:
        return QStringLiteral("inactive");
    case AppLifecycleState::paused:
        return QStringLiteral("paused");
    case AppLifecycleState::detached:
        return QStringLiteral("detached");
    }
    return QString();
}

AppLifecycleState lifecycleOf(Qt::ApplicationState state, bool desktop)
{
    switch (state) {
    case Qt::ApplicationActive:
        return AppLifecycleState::resumed;
    case Qt::ApplicationInactive:
        return AppLifecycleState::inactive;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        break;
    }
    // Hidden or suspended means paused only off the desktop. Minimising a desktop window thus
    // gives inactive, which neither saves the button map nor turns the side light off in
    // onLifecycleChanged.
    return desktop ? AppLifecycleState::inactive : AppLifecycleState::paused;
}

HomePage::HomePage(QWidget* parent)
    : QWidget(parent)
    , m_state(&app())
    , m_home(StateContainer::instance().find<HomeLogic>())
{
    setObjectName(QStringLiteral("home-page"));
    m_placeholder = new LoadingPlaceholder(this);
    // The placeholder covers the page opaque, which is then not painted
    // below it: its own frame is the first one.
    m_placeholder->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
        [this](Qt::ApplicationState state) { onLifecycleChanged(lifecycleOf(state, Platform::isDesktop())); });
    if (AppLogic* state = m_state)
        state->subscribe(this, [this] { refresh(); });
    // The state may have finished loading before the subscription, so the first refresh can't wait
    // for a notification.
    refresh();
}

HomePage::~HomePage()
{
    Log::info(QStringLiteral("App dispose."));
    // Disconnected before the shutdown begins, so that an application state change during it can't
    // call into a page being destroyed.
    disconnect(qApp, nullptr, this, nullptr);
    if (AppLogic* state = m_state)
        AppShutdown::instance().begin(*state);
}

bool HomePage::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Paint)
        noticeFrame();
    // The guard is installed once, at the first show that finds an overlay host; without one
    // m_guarded stays false and a later show tries again.
    if (event->type() == QEvent::Show && Platform::isPanel() && !m_guarded && OverlayHost::of(this)) {
        m_guarded = true;
        BackPressed::guard(this, [this] { leaveProgram(); });
    }
    return handled;
}

bool HomePage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_placeholder && event->type() == QEvent::Paint)
        noticeFrame();
    // The event is only observed: passing it to the base class lets the placeholder still paint.
    return QWidget::eventFilter(watched, event);
}

void HomePage::noticeFrame()
{
    if (m_loadStarted)
        return;
    // Loading waits for the first frame, so the placeholder is on screen meanwhile.
    m_loadStarted = true;
    // The zero timer lets the current paint finish before loading starts, and with this page as
    // its context it never fires after the page is gone.
    QTimer::singleShot(0, this, [this] { Q_EMIT loadWanted(); });
}

void HomePage::leaveProgram()
{
    detach(leaveUnlessLocked(window()));
}

void HomePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_placeholder->setGeometry(rect());
    if (m_window)
        m_window->setGeometry(rect());
}

void HomePage::refresh()
{
    const AppLogic* state = m_state;
    // A state that has gone counts as loading, so the placeholder covers the view instead of
    // leaving it usable without a state.
    const bool loading = !state || state->loading();
    if (!loading && !m_window && m_home) {
        // Built once and kept: later rebuilds keep the frame's own state.
        m_window = new WindowView(*m_home, this);
        m_window->setGeometry(rect());
    }
    // The placeholder's close button takes the focus when the window is
    // activated during loading. Hidden, it would pass it on along the chain
    // to the frame's first button (or keep it), and Space on the main screen
    // would press that: the focus goes nowhere instead.
    if (QWidget* focused = QApplication::focusWidget(); !loading && focused && m_placeholder->isAncestorOf(focused))
        focused->clearFocus();
    m_placeholder->setVisible(loading);
    if (m_window)
        m_window->setVisible(!loading);
    // Runs on a later turn of the event loop, since refresh is also called from the constructor,
    // before the page need have its place in a window.
    QTimer::singleShot(0, this, [self = QPointer<HomePage>(this)] {
        if (self)
            self->showOrHideDebugLayer();
    });
}

void HomePage::showOrHideDebugLayer()
{
    DebugToolView::sync(OverlayHost::of(this));
}

} // namespace panel

namespace panel {

void HomePage::onLifecycleChanged(AppLifecycleState lifecycle)
{
    Log::info(QStringLiteral("App lifecycle state was changed to `%1`.").arg(lifecycleName(lifecycle)));
    AppLogic* state = m_state;
    // Once the shutdown has ended, a late change is only logged, and nothing is saved or lit any
    // more.
    if (!state || AppShutdown::instance().hasEnded())
        return;
    // Only paused and resumed act here; inactive and detached are just logged. The light turned
    // off on pausing is turned on again on resuming.
    if (lifecycle == AppLifecycleState::paused) {
        state->saveSourceAndSinkButtonMap();
        if (m_home)
            m_home->turnOffSideLightWhenHeldSourceButton();
    } else if (lifecycle == AppLifecycleState::resumed) {
        if (m_home)
            m_home->turnOnSideLightWhenHeldSourceButton();
    }
}

} // namespace panel
