#pragma once

#include <QCoroTask>

#include <memory>
#include <optional>
#include <set>
#include <vector>

class QObject;
class QTimer;

namespace panel {

class ButtonRuntime;
class DeviceLinks;
class ITouchButton;
class TouchConfig;
class TouchPage;
struct RuntimeState;

// The work the open configuration does while it runs: the state refresh,
// the devices' keep-alive and the triggers' sequences. It reaches the
// devices through the device links, and refreshes a button's state the way
// a press does, through the button runtime.
class RunningConfiguration {
public:
    using PendingRefreshes = std::set<std::weak_ptr<ITouchButton>, std::owner_less<>>;

    // The timers tick in `context`; the refresh queries the buttons of the
    // page `state` shows.
    RunningConfiguration(QObject& context, std::shared_ptr<const RuntimeState> state, std::shared_ptr<DeviceLinks> links,
        std::shared_ptr<ButtonRuntime> buttons);
    ~RunningConfiguration();
    RunningConfiguration(const RunningConfiguration&) = delete;
    RunningConfiguration& operator=(const RunningConfiguration&) = delete;

    // State refresh, keep-alive and triggers of the running configuration.
    void startOrStopRefreshTimer();
    QCoro::Task<> refreshState();
    void startKeepAlive();
    void stopKeepAlive();
    void subscribeBroadcast();
    void unSubscribeBroadcast();
    // Ends the work and lets every link go; completes when every device
    // client has been disconnected.
    QCoro::Task<> releaseAll();
    // Keep-alive, triggers and the refresh timer belong to the configuration
    // they were started for: they end when it is replaced or released,
    // whatever the next one holds.
    void endWorkOfReplacedConfiguration();

    QTimer* refreshTimer() const { return m_refreshTimer.get(); }
    qsizetype keepAliveTimerCount() const { return static_cast<qsizetype>(m_keepAliveTimers.size()); }

private:
    bool editable() const;
    void stopConfigurationWork();

    QObject& m_context;
    std::shared_ptr<const RuntimeState> m_state;
    std::shared_ptr<DeviceLinks> m_links;
    std::shared_ptr<ButtonRuntime> m_buttons;
    std::unique_ptr<QTimer> m_refreshTimer;
    std::vector<std::unique_ptr<QTimer>> m_keepAliveTimers;
    // The configuration that the timers and triggers run for, while they run.
    std::optional<std::weak_ptr<TouchConfig>> m_runningConfig;
    // The buttons whose refresh query has not ended yet, by ownership; shared
    // with the queries, which may outlive the controller.
    std::shared_ptr<PendingRefreshes> m_pendingRefreshes = std::make_shared<PendingRefreshes>();
};

} // namespace panel
