#pragma once

#include "panel_app/app/app_info.h"
#include "panel_app/app/touch_page_memory.h"
#include "panel_app/domain/touch_color.h"
#include "panel_app/domain/touch_theme.h"
#include "panel_app/platform/controller.h"

#include <QCoroTask>
#include <QDateTime>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace panel {

class TouchConfig;

// The one application-wide state: the open configuration, edit or preview
// mode, the loading flag, the application facts and the debug tool's flag.
// Registered by type in the state container and reached through app().
class AppLogic : public Controller {
    Q_OBJECT
public:
    // The taps of the debug tool's gesture: one more than this, within
    // Timings::debugTapWindow, unlocks the tool.
    static constexpr int debugTapThreshold = 5;

    // Shows an alert of the given size over the window.
    using AlertPresenter = std::function<void(const QString& text, QSize size)>;
    // Registers the home controller; run by init once the log is up.
    using HomeRegistration = std::function<void()>;
    // What the screens do with a configuration the panel has just loaded,
    // while the loading view stays: they draw its first page where nobody
    // sees it as the wait begins, and once more as it ends.
    struct WarmUp {
        std::function<void(const TouchConfig& config)> begin;
        std::function<void(const TouchConfig& config)> end;
    };
    // The panel's side light; by default through the native services (which
    // do nothing off the panel). Unset operations do nothing.
    struct SideLight {
        std::function<void(const TouchColor& color, double brightness)> turnOn;
        std::function<void()> turnOff;
    };
    static constexpr double sideLightBrightness = 0.3;

    AppLogic();
    ~AppLogic() override;

    const QDateTime& launchAt() const { return m_launchAt; }
    const AppInfo& appInfo() const { return m_appInfo; }
    int debugTapCount() const { return m_debugTapCount; }
    QTimer* debugTapTimer() const { return m_debugTapTimer.get(); }
    const std::shared_ptr<TouchConfig>& config() const { return m_config; }
    bool loading() const { return m_loading; }
    bool editable() const { return m_editable; }
    bool debugToolOpened() const { return m_debugToolOpened; }

    // The start: launch time, facts, log, home controller, then the info line.
    QCoro::Task<> init();

    // The program's assets, and on the panel the stored configuration with
    // its network set-up and bindings. Whatever fails is reported, and
    // loading always ends (Timings::loadingEnd after the work) with a notify.
    // The reload after a panel's upload passes loadAssets false.
    QCoro::Task<> load(bool loadAssets = true);

    // Replaces the open configuration (none closes it), notifies, then
    // applies its theme.
    QCoro::Task<> setConfig(std::shared_ptr<TouchConfig> config);

    // Off a desktop the mode is always preview.
    void setEditable(bool editable);
    void setLoadingStatus();
    // The end of a load: the screens replace the loading placeholder.
    void finishLoading();

    // Makes `theme` (none: the default theme) the program's theme unless its
    // primary colour is already in use; with `notify` the listeners hear of
    // it a moment later.
    QCoro::Task<> applyTheme(std::optional<TouchTheme> theme, bool notify = true);

    // Takes what the user chose of a template just read (used up by the
    // merge) into the open configuration, in place; nothing without an open
    // configuration or a choice.
    void mergeFromTemplate(const std::shared_ptr<TouchConfig>& templateConfig, bool devices, bool pages, bool settings);

    // One tap of the debug tool's unlock gesture.
    void willOpenDebugTool();
    void closeDebugTool();

    // Only a colour with a side-light code lights the side light.
    void turnOnSideLight(const TouchColor& color);
    void turnOffSideLight();

    // The source and sink bindings file in the storage folder: written on
    // pause and exit, read at the panel's load (a damaged file is reported
    // and binds nothing).
    void saveSourceAndSinkButtonMap();
    void loadSourceAndSinkButtonMap();
    QString sourceAndSinkButtonMapPath() const;

    // Exit work; the log is closed last.
    QCoro::Task<> destroy();

    // The sink of every unexpected error: an error line "Uncaught Error!"
    // with the error and the stack, or the console when there is no log.
    static void reportError(const QString& error, const QString& stackTrace);

    // The carousel pages last shown on each Slide Layout page; forgotten when
    // a configuration is set or loaded, and per page when a page is deleted.
    TouchPageMap& touchPageMap() { return m_touchPageMap; }
    // Forgets every page's entry one turn of the event loop from now, after
    // the views of the outgoing configuration have stored theirs.
    void clearTouchPageMapSoon();

    void setAlertPresenter(AlertPresenter presenter) { m_alert = std::move(presenter); }
    void setHomeRegistration(HomeRegistration registration) { m_registerHome = std::move(registration); }
    void setWarmUp(WarmUp warmUp) { m_warmUp = std::move(warmUp); }
    void setSideLight(SideLight light) { m_sideLight = std::move(light); }

Q_SIGNALS:
    // The open configuration was replaced (none: closed), before anyone is
    // notified: a load replaces it long before its notification.
    void configReplaced(const std::shared_ptr<TouchConfig>& config);
    void editableChanged(bool editable);

private:
    void resetDebugTaps();
    QCoro::Task<> loadPanelConfiguration();
    // Shows `text` once the loading view is gone; with `onlyWithoutConfig`
    // only when no configuration is open by then.
    void alertLater(const QString& text, bool onlyWithoutConfig);
    QCoro::Task<> applyEthernetSettings();

    QDateTime m_launchAt;
    AppInfo m_appInfo;
    int m_debugTapCount = 0;
    std::unique_ptr<QTimer> m_debugTapTimer;
    std::shared_ptr<TouchConfig> m_config;
    bool m_loading = true;
    bool m_editable;
    bool m_debugToolOpened = false;

    TouchPageMap m_touchPageMap;
    AlertPresenter m_alert;
    HomeRegistration m_registerHome;
    WarmUp m_warmUp;
    SideLight m_sideLight;
};

// The registered application state. Reading it before it is registered is
// a programming error (std::logic_error).
AppLogic& app();
// Whether app() can be read: false before the start registers the state and
// once the exit has taken the state container down, which work that outlives
// a wait (a tour's clean-up, the end of a load) checks before it reads.
bool hasApp();

} // namespace panel
