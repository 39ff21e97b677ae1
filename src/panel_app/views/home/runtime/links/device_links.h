#pragma once

#include "panel_app/views/home/runtime/links/device_command_path.h"
#include "panel_app/views/home/runtime/links/repeated_failures.h"
#include "panel_app/views/home/runtime/links/trigger_client_pool.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace panel {

class TouchConfig;
class Trigger;
struct RuntimeState;

// The links of the running configuration: one pooled client per device and
// one per trigger, made for their protocol on first use and dropped when they
// fail to connect or log in, and the one road every command takes to a
// device. Button runtime, the refresh, the keep-alive and the triggers reach
// the devices only through here. Shared: a detached sequence holds it weakly
// and ends once it is gone.
class DeviceLinks : public std::enable_shared_from_this<DeviceLinks> {
public:
    // `state` holds the configuration open now; `notify` shows the
    // "Exception" toast of a failure.
    DeviceLinks(std::shared_ptr<const RuntimeState> state, ExceptionNotifier notify);

    // A sequence of commands belongs to the configuration it started in and
    // to the links it found: once another configuration is open or a release
    // has let the links go, it sends nothing more.
    struct Run {
        std::shared_ptr<TouchConfig> config;
        quint64 releases = 0;
    };
    Run startRun() const { return {openConfig(), m_releases}; }
    bool isCurrent(const Run& run) const { return run.config == openConfig() && run.releases == m_releases; }
    const std::shared_ptr<TouchConfig>& openConfig() const;

    // One command to a device (none: an unknown device, which fails with its
    // toast). The task holds what it needs, so it may outlive the links.
    QCoro::Task<CommandOutcome> send(const TouchDevice* device, DeviceCommandRequest request);
    // One command to the device of the open configuration by its UUID (none,
    // or no such device: it fails as an unknown device).
    QCoro::Task<CommandOutcome> send(const std::optional<QString>& deviceUuid, DeviceCommandRequest request);
    // True while the device's link pauses after a refused connect or
    // login (counted as left alone): the program's own work asks it
    // nothing. False for none.
    bool leavesAlone(const TouchDevice* device);
    // The same for a device of the open configuration by its UUID.
    bool leavesAlone(const std::optional<QString>& deviceUuid);
    // Waits up to `limit` for a Telnet login under way on the device's link;
    // true at once for a link that is not connected (the next command logs
    // in) and for the protocols without a login.
    QCoro::Task<bool> waitLogin(const TouchDevice& device, std::chrono::milliseconds limit);

    // Opens the trigger's own link, made anew when its settings changed, and
    // makes `onReceived` the one handler of what that link receives (over
    // TCP and Telnet, of each receipt). A link that closes or can't be
    // opened opens again 10 s later, and every 10 s until it is open or
    // the triggers are closed; a refused login drops it instead.
    QCoro::Task<> listen(std::shared_ptr<Trigger> trigger, std::function<void(const QString& text)> onReceived);
    // Closes and drops the links of the triggers not named in `uuids`.
    void dropTriggersExcept(const QStringList& uuids);
    // Closes the triggers' links and ends their reopening; they stay in the
    // pool and open again on the next listen.
    void closeTriggers();
    // Counts the closes above: an attempt to open a trigger's link that a
    // close overtook fails without a word, the next listen opens it.
    quint64 triggerStops() const { return m_triggerStops; }
    // Edit mode lets the devices go; they are connected again when used.
    void disconnectDevices();
    // Lets every link go at once and completes when every device link has
    // been closed; sequences that were running are no longer current.
    QCoro::Task<> releaseAll();

    const std::shared_ptr<DeviceClientPool>& deviceClients() const { return m_devices; }
    const std::shared_ptr<TriggerClientPool>& triggerClients() const { return m_triggers; }

private:
    std::shared_ptr<const RuntimeState> m_state;
    ExceptionNotifier m_notify;
    std::shared_ptr<DeviceClientPool> m_devices = std::make_shared<DeviceClientPool>();
    std::shared_ptr<TriggerClientPool> m_triggers = std::make_shared<TriggerClientPool>();
    // The triggers' links failing again and again, each failure logged in
    // full once and then counted: shared with the attempts under way.
    std::shared_ptr<RepeatedFailures> m_triggerFailures = std::make_shared<RepeatedFailures>();
    quint64 m_releases = 0;
    quint64 m_triggerStops = 0;
};

} // namespace panel
