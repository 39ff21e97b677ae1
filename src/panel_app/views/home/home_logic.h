#pragma once

#include "panel_app/domain/value/layout_element_tap_type.h"
#include "panel_app/modules/upgrade/apk_info.h"
#include "panel_app/platform/controller.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace panel {

class AppLogic;
class DeviceLinks;
class HomeButtonEditing;
class HomeCommands;
class HomePageEditing;
class PanelRuntime;
class RunningConfiguration;
class SourceTouchButton;
class TouchConfig;
class TouchLayoutElement;
class TouchPage;

// The controller of the home screen: the page shown, the add panel and the
// panel's address line. Its parts own the rest: the toolbar's commands and
// the editing of pages and of buttons, which notify through it. The running
// panel (the device links, the button runtime with the held source button
// and the running configuration's timers) is handed to it: a press goes
// from here to the runtime, which sends through the device links. One
// instance for the whole run, registered by type.
class HomeLogic : public Controller {
    Q_OBJECT
public:
    // Views that show the address line listen under this tag.
    static inline const QString currentIpTag = QStringLiteral("current_ip_tag");
    static inline const QString noEthernetText = QStringLiteral("No Ethernet Connection");

    // The services of other parts of the program. Ethernet information and
    // the upgrade start wired to the panel's native services (off the panel
    // they answer none); the discovery server is set by whoever runs it. An
    // unset one does nothing (or answers none).
    // The native services' Ethernet information ("ip" among its keys).
    using EthernetInfo = std::function<QCoro::Task<std::optional<QVariantMap>>()>;
    // The panel's discovery server.
    struct DiscoveryServer {
        std::function<void()> open;
        std::function<void()> close;
    };
    // A newer installation package of this program.
    using UpgradePackage = ApkInfo;
    struct Upgrader {
        // The newest package of `packageName` above `buildNumber`, or none.
        std::function<QCoro::Task<std::optional<UpgradePackage>>(QString packageName, int buildNumber)> findNewest;
        std::function<QCoro::Task<>(UpgradePackage package)> upgrade;
    };

    // Follows `state`, the application state it shows and edits, and runs
    // its configuration on `runtime`, whose open configuration and edit
    // flag the composition root keeps to the state's.
    HomeLogic(AppLogic& state, std::shared_ptr<PanelRuntime> runtime);
    ~HomeLogic() override;

    // The application state; none once it has gone (the container reset).
    AppLogic* state() const;
    // The configuration open in it, if any.
    std::shared_ptr<TouchConfig> openConfig() const;

    // The parts.
    HomeCommands& commands() const { return *m_commands; }
    HomePageEditing& pageEditing() const { return *m_pageEditing; }
    HomeButtonEditing& buttonEditing() const { return *m_buttonEditing; }
    PanelRuntime& runtime() const { return *m_runtime; }
    DeviceLinks& links() const;
    RunningConfiguration& running() const;

    // The start: follows AppLogic's notifications and starts the address monitor.
    void onInit();
    void onClose() override;

    QCoro::Task<> onAppLoaded();
    void onPageSelected(std::shared_ptr<TouchPage> page);
    void onEditableChanged();
    // Completes when every device client has been disconnected.
    QCoro::Task<> releaseAllResource();
    QCoro::Task<> getCurrentIP();
    void turnOnSideLightWhenHeldSourceButton();
    void turnOffSideLightWhenHeldSourceButton();

    // A gesture on a cell of the page.
    void onLayoutElementTapEvent(LayoutElementTapType type, std::shared_ptr<TouchLayoutElement> element);
    // A source dropped onto a sink on a Slide Layout page.
    void onLayoutElementMatrixDrag(std::shared_ptr<TouchLayoutElement> target, std::shared_ptr<TouchLayoutElement> dropped);
    // A hold of a cell that repeats while held starts or ends: the presses
    // meanwhile are its repeats (ButtonRuntime::hold).
    void onLayoutElementHold(std::shared_ptr<TouchLayoutElement> element, bool held);
    // The add panel: shown as asked (none: toggled), never without a
    // configuration or off edit mode.
    void onAddButtonTap(std::optional<bool> visible = std::nullopt);
    bool addPanelVisible() const { return m_addPanelVisible; }

    // The "Exception" toast.
    static void notifyException(const QString& message);

    const std::shared_ptr<TouchPage>& currentPage() const;
    const std::shared_ptr<SourceTouchButton>& selectedSource() const;
    QTimer* ipTimer() const { return m_ipTimer.get(); }
    const QString& ipText() const { return m_ipText; }

    void setEthernetInfo(EthernetInfo info) { m_ethernetInfo = std::move(info); }
    void setDiscoveryServer(DiscoveryServer server) { m_discovery = std::move(server); }
    void setUpgrader(Upgrader upgrader) { m_upgrader = std::move(upgrader); }

private:
    static QCoro::Task<> checkUpgrade(QPointer<HomeLogic> self, int buildNumber);
    // Every edit of the open configuration's pages notifies this controller's screens.
    void listenToOpenConfig();

    QPointer<AppLogic> m_state;
    std::unique_ptr<HomeCommands> m_commands;
    std::unique_ptr<HomePageEditing> m_pageEditing;
    std::unique_ptr<HomeButtonEditing> m_buttonEditing;
    std::shared_ptr<PanelRuntime> m_runtime;

    std::weak_ptr<TouchConfig> m_listenedConfig;
    std::shared_ptr<const void> m_configListening;
    bool m_addPanelVisible = false;
    QString m_ipText;
    std::unique_ptr<QTimer> m_ipTimer;

    EthernetInfo m_ethernetInfo;
    DiscoveryServer m_discovery;
    Upgrader m_upgrader;
};

} // namespace panel
