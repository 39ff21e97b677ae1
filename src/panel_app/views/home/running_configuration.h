#pragma once

#include "panel_app/views/home/device_command_path.h"
#include "panel_app/views/home/trigger_client_pool.h"

#include <QCoroTask>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QTimer;

namespace panel {

class HomeLogic;
class ITouchButton;
class SetAndGetTouchButton;
class TouchConfig;

// The work the open configuration does while it runs: the state refresh,
// the devices' keep-alive, the triggers' listeners and the device clients
// they share, for the home controller; its timers tick in its context.
class RunningConfiguration {
public:
    using PendingRefreshes = std::set<std::weak_ptr<ITouchButton>, std::owner_less<>>;

    explicit RunningConfiguration(HomeLogic& home);
    ~RunningConfiguration();
    RunningConfiguration(const RunningConfiguration&) = delete;
    RunningConfiguration& operator=(const RunningConfiguration&) = delete;

    // One command to a configured device by its UUID; `name` goes into the
    // log tag with the button. The device is looked up now; the task holds
    // what it needs, so it may outlive the controller. A status query the
    // program sends by itself is `background`.
    QCoro::Task<CommandOutcome> response(const ITouchButton& button, const std::optional<QString>& deviceUuid, const QString& name,
        const QString& command, bool waitResponse = true, SendPriority priority = SendPriority::interactive);

    // State refresh, keep-alive and triggers of the running configuration.
    void startOrStopRefreshTimer();
    QCoro::Task<> refreshState();
    void startKeepAlive();
    void stopKeepAlive();
    void subscribeBroadcast();
    void unSubscribeBroadcast();
    // Edit mode lets the devices go; they are connected again when used.
    void disconnectDevices();
    // Completes when every device client has been disconnected.
    QCoro::Task<> releaseAll();
    // How many releases there have been: a button's sequence ends with the
    // release it lived through, since the links its commands waited on are gone.
    quint64 releaseCount() const { return m_releases; }
    // Keep-alive, triggers and the refresh timer belong to the configuration
    // they were started for: they end when it is replaced or released,
    // whatever the next one holds.
    void endWorkOfReplacedConfiguration();

    // Set & get queries are numbered as they are sent; a reply may set the
    // status only when no reply to a query sent later has set it already.
    quint64 nextQueryGeneration();
    bool acceptQueryReply(const std::shared_ptr<SetAndGetTouchButton>& button, quint64 generation);

    const std::shared_ptr<DeviceClientPool>& deviceClients() const { return m_deviceClients; }
    const std::shared_ptr<TriggerClientPool>& triggerClients() const { return m_triggerClients; }
    QTimer* refreshTimer() const { return m_refreshTimer.get(); }
    qsizetype keepAliveTimerCount() const { return static_cast<qsizetype>(m_keepAliveTimers.size()); }

private:
    bool editable() const;
    void stopConfigurationWork();

    HomeLogic& m_home;
    std::shared_ptr<DeviceClientPool> m_deviceClients = std::make_shared<DeviceClientPool>();
    std::shared_ptr<TriggerClientPool> m_triggerClients = std::make_shared<TriggerClientPool>();
    std::unique_ptr<QTimer> m_refreshTimer;
    std::vector<std::unique_ptr<QTimer>> m_keepAliveTimers;
    // The configuration that the timers and triggers run for, while they run.
    std::optional<std::weak_ptr<TouchConfig>> m_runningConfig;
    // The latest applied query of each button, keyed by the button's
    // ownership, so a new button at a freed address never inherits it.
    std::map<std::weak_ptr<SetAndGetTouchButton>, quint64, std::owner_less<>> m_queryGenerations;
    quint64 m_queryCounter = 0;
    quint64 m_releases = 0;
    // The buttons whose refresh query has not ended yet, by ownership; shared
    // with the queries, which may outlive the controller.
    std::shared_ptr<PendingRefreshes> m_pendingRefreshes = std::make_shared<PendingRefreshes>();
};

} // namespace panel
