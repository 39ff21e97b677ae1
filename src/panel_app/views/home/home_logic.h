#pragma once

#include "panel_app/domain/json/json.h"
#include "panel_app/domain/value/layout_element_tap_type.h"
#include "panel_app/domain/value/touch_button_type.h"
#include "panel_app/modules/upgrade/apk_info.h"
#include "panel_app/platform/controller.h"
#include "panel_app/views/home/device_command_path.h"
#include "panel_app/views/home/trigger_client_pool.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class QWidget;

namespace panel {

class ITouchButton;
class SetAndGetTouchButton;
class SourceTouchButton;
class TouchConfig;
class TouchLayout;
class TouchLayoutElement;
class TouchPage;
enum class TouchLayoutType;

// The controller of the home screen and the working memory of the open
// configuration: the page shown, the held source button, the copied button,
// the device and trigger clients, the periodic timers and the panel's
// address line. One instance for the whole run, registered by type.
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

    HomeLogic();
    ~HomeLogic() override;

    // Creates the one HomeLogic, registers it by type and starts it.
    static HomeLogic& registerInstance();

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
    // The editing of the open configuration that needs no editor dialog.
    // The add panel: shown as asked (none: toggled), never without a
    // configuration or off edit mode.
    void onAddButtonTap(std::optional<bool> visible = std::nullopt);
    // Moves a page in the list after a drag; indices out of range change nothing.
    void onPageOrder(qsizetype from, qsizetype to);
    // Asks, then deletes the page and shows the one that takes its place.
    void onPageDelete(std::shared_ptr<TouchPage> page);
    // A button dragged onto another cell in edit mode.
    void onLayoutElementSwap(std::shared_ptr<TouchLayoutElement> first, std::shared_ptr<TouchLayoutElement> second);
    bool buttonPasteEnabled() const;

    // A source dropped onto a sink on a Slide Layout page.
    void onLayoutElementMatrixDrag(std::shared_ptr<TouchLayoutElement> target, std::shared_ptr<TouchLayoutElement> dropped);

    // Adding and editing pages, and the buttons that the matrix wizards make
    // (home_page_editing.cpp). Every save acts only when the configuration
    // and page it was opened for are still open.
    // The page dialog for a new page of that layout; the saved page is
    // appended and shown.
    void onPageAdd(TouchLayoutType type);
    // The page dialog on an existing page, which it changes in place.
    void onPageTabEdit(std::shared_ptr<TouchPage> page);
    // The matrix buttons wizard for the current page: its sources and sinks
    // fill the cells that are free when it saves, in page order. Refused
    // with an alert when fewer than two cells are free.
    void onMatrixButtonsAdd();
    // The special wizard on a copy of a Slide Layout page, at its sink step
    // when asked; the result replaces the page's texts and layout in place.
    void onListEdit(bool startWithSinks, std::shared_ptr<TouchPage> page);

    // One command to a configured device by its UUID; `name` goes into the
    // log tag with the button. The device is looked up now; the task holds
    // what it needs, so it may outlive this controller.
    QCoro::Task<CommandOutcome> response(const ITouchButton& button, const std::optional<QString>& deviceUuid, const QString& name,
        const QString& command, bool waitResponse = true);
    // The "Exception" toast.
    static void notifyException(const QString& message);

    // State refresh, keep-alive and triggers of the running configuration.
    void startOrStopRefreshTimer();
    QCoro::Task<> refreshState();
    void startKeepAlive();
    void stopKeepAlive();
    void subscribeBroadcast();
    void unSubscribeBroadcast();

    // Forgets the held source and turns its light off.
    void unsetSelectedProvider();
    void setSelectedSource(std::shared_ptr<SourceTouchButton> source) { m_selectedSource = std::move(source); }

    // Set & get queries are numbered as they are sent; a reply may set the
    // status only when no reply to a query sent later has set it already.
    quint64 nextQueryGeneration();
    bool acceptQueryReply(const std::shared_ptr<SetAndGetTouchButton>& button, quint64 generation);

    const std::shared_ptr<TouchPage>& currentPage() const { return m_currentPage; }
    const std::shared_ptr<SourceTouchButton>& selectedSource() const { return m_selectedSource; }
    const std::shared_ptr<DeviceClientPool>& deviceClients() const { return m_deviceClients; }
    const std::shared_ptr<TriggerClientPool>& triggerClients() const { return m_triggerClients; }
    QTimer* refreshTimer() const { return m_refreshTimer.get(); }
    QTimer* ipTimer() const { return m_ipTimer.get(); }
    qsizetype keepAliveTimerCount() const { return static_cast<qsizetype>(m_keepAliveTimers.size()); }
    const QString& ipText() const { return m_ipText; }

    void setEthernetInfo(EthernetInfo info) { m_ethernetInfo = std::move(info); }
    void setDiscoveryServer(DiscoveryServer server) { m_discovery = std::move(server); }
    void setUpgrader(Upgrader upgrader) { m_upgrader = std::move(upgrader); }

    // Screen state that the toolbar, the add panel and the editing read and set.
    bool addPanelVisible = false;
    bool toolMenuVisible = false;
    bool supportHovered = false;
    bool busy = false;
    std::optional<Json> clipboard;
    const QStringList toolNames{QStringLiteral("Device Management"), QStringLiteral("Trigger Management"),
        QStringLiteral("Transfer Management")};

private:
    void onActionTap(const std::shared_ptr<TouchLayoutElement>& element);
    void onReleaseTap(const std::shared_ptr<TouchLayoutElement>& element);
    void onTouchButtonDelete(const std::shared_ptr<TouchLayoutElement>& element);
    void onTouchButtonCopy(const std::shared_ptr<TouchLayoutElement>& element);
    void onTouchButtonWillPaste(const std::shared_ptr<TouchLayoutElement>& element);
    void onTouchButtonShapeWillTransform(const std::shared_ptr<TouchLayoutElement>& element);
    static QCoro::Task<> checkUpgrade(QPointer<HomeLogic> self, int buildNumber);
    // Keep-alive, triggers and the refresh timer belong to the configuration
    // they were started for: they end when it is replaced or released,
    // whatever the next one holds.
    void endWorkOfReplacedConfiguration();
    void stopConfigurationWork();

    std::shared_ptr<TouchPage> m_currentPage;
    std::shared_ptr<SourceTouchButton> m_selectedSource;
    std::shared_ptr<DeviceClientPool> m_deviceClients = std::make_shared<DeviceClientPool>();
    std::shared_ptr<TriggerClientPool> m_triggerClients = std::make_shared<TriggerClientPool>();
    std::unique_ptr<QTimer> m_refreshTimer;
    QString m_ipText;
    std::unique_ptr<QTimer> m_ipTimer;
    std::vector<std::unique_ptr<QTimer>> m_keepAliveTimers;
    // The configuration that the timers and triggers run for, while they run.
    std::optional<std::weak_ptr<TouchConfig>> m_runningConfig;
    // The latest applied query of each button, keyed by the button's
    // ownership, so a new button at a freed address never inherits it.
    std::map<std::weak_ptr<SetAndGetTouchButton>, quint64, std::owner_less<>> m_queryGenerations;
    quint64 m_queryCounter = 0;

    EthernetInfo m_ethernetInfo;
    DiscoveryServer m_discovery;
    Upgrader m_upgrader;

    // ---- The toolbar, menu and window commands (home_commands.cpp) ----
public:
    // The dialogs that other parts of the program open, set at start-up; an
    // unset one logs that it is not available yet and opens nothing.
    struct Launchers {
        std::function<void()> deviceManagement;
        std::function<void()> triggerManagement;
        std::function<void()> transferManagement;
        std::function<void(std::function<void()> onApplied)> settings;
    };
    void setLaunchers(Launchers launchers) { m_launchers = std::move(launchers); }
    const Launchers& launchers() const { return m_launchers; }

    // Create through the create dialog, after asking when a configuration is open.
    void onConfigurationNew();
    // Open a configuration file; ignored while a file dialog is open.
    QCoro::Task<> onConfigurationLoad();
    // Check, then export the configuration file ("orvane").
    QCoro::Task<> onConfigurationSave();
    // Check (asking on problems), then export a template without addresses.
    QCoro::Task<> onTemplateExport();
    // Shows or hides the management menu.
    void showSetting();
    void onClickToolButton(const QString& name);
    void onSettingsButtonTap();
    // The transfer dialog: Part of the management menu.
    void onTransferManage();
    void startUsageGuide(QWidget* context);
    void exitUsageGuide();
    void onSupportButtonTap();
    void onSupportButtonEnter();
    void onSupportButtonExit();
    // The debug tool's unlock taps on the panel (the empty icon, the page title).
    void onEmptyIconTap();
    void onTitleTap();
    // Asks "Are you sure you want to exit the application?"; true closes.
    // A second call while the question is open answers false at once.
    QCoro::Task<bool> onWindowWillClose();
    bool closeQuestionOpen() const { return m_closeQuestionOpen; }

private:
    void setBusy(bool value);
    void installConfiguration(std::shared_ptr<TouchConfig> config, const QString& verb);
    static QCoro::Task<> exportProject(QPointer<HomeLogic> self, QString extension, QString fileName,
        std::shared_ptr<TouchConfig> config, QString what);

    Launchers m_launchers;
    bool m_closeQuestionOpen = false;

    // ---- Adding and editing buttons through the button editors
    // (home_button_editing.cpp) ----
public:
    // Runs once the editor's Save has put the new button into `element` of `layout`.
    using ButtonSaved = std::function<void(TouchLayout& layout, const std::shared_ptr<TouchLayoutElement>& element)>;
    // Opens the editor of a new button of `type` for `element`, or for the
    // current page's first empty element when none is given; its Save puts
    // the button into that element, then runs `onSaved`. Hides the add
    // panel first; refuses (with an alert) a page without room and an
    // all-in-one button the page can't take.
    void onTouchButtonAdd(TouchButtonType type, std::shared_ptr<TouchLayoutElement> element = nullptr, ButtonSaved onSaved = {});

private:
    // The add control of an empty cell: the kind picker, then the editor.
    void onTouchButtonWillAdd(const std::shared_ptr<TouchLayoutElement>& element);
    // The edit control of a cell: the editor on its button.
    void onTouchButtonEdit(const std::shared_ptr<TouchLayoutElement>& element);
};

} // namespace panel
