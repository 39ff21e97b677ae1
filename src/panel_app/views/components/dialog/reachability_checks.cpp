/*
 * Runs one ping per list row and turns its outcome into the row's status. check() stops the row's
 * earlier run, stores the new one under a fresh generation and connects its signals. m_runs holds
 * the checks still going, while m_status keeps their results afterwards.
 */
#include "panel_app/views/components/dialog/reachability_checks.h"

#include "panel_app/modules/transmission/pinger.h"
#include "panel_app/utils/logger/logger.h"

namespace panel::detail {

// The unique_ptr makes a Run move-only, so the hash holds it through a shared_ptr, which can be
// copied.
struct ReachabilityChecks::Run {
    std::unique_ptr<PingRun> ping;
    quint64 generation = 0;
    QString ip;
};

ReachabilityChecks::ReachabilityChecks(QObject* parent)
    : QObject(parent)
{
}

ReachabilityChecks::~ReachabilityChecks()
{
    stopAll();
}

DeviceStatus ReachabilityChecks::status(const QString& key) const
{
    return m_status.value(key, DeviceStatus::invalid);
}

void ReachabilityChecks::check(const QString& key, const QString& ip, bool validAddress)
{
    stopRun(key);
    std::unique_ptr<PingRun> ping = validAddress ? Pinger::current().start(ip) : nullptr;
    // A start() that returns no run is treated like a bad address.
    if (!ping) {
        setStatus(key, DeviceStatus::invalid);
        return;
    }
    auto run = std::make_shared<Run>(Run{.ping = std::move(ping), .generation = ++m_generation, .ip = ip});
    m_runs.insert(key, run);
    setStatus(key, DeviceStatus::ping);
    Log::debug(QStringLiteral("[PING] [%1] %2").arg(ip, run->ping->commandLine()));

    // The handler keeps the number to recognise its own run: if run 5 of a row was replaced by run
    // 6, a late finish of 5 finds 6 and returns.
    const quint64 generation = run->generation;
    connect(run->ping.get(), &PingRun::event, this, [ip](const QString& text) { Log::debug(QStringLiteral("[PING] [%1] %2").arg(ip, text)); });
    connect(run->ping.get(), &PingRun::finished, this, [this, key, generation](bool answered) {
        const auto it = m_runs.constFind(key);
        if (it == m_runs.cend() || (*it)->generation != generation)
            return;
        // The run is the sender: it is destroyed once its signal has returned.
        (*it)->ping.release()->deleteLater();
        m_runs.remove(key);
        if (m_status.contains(key))
            setStatus(key, answered ? DeviceStatus::online : DeviceStatus::offline);
    });
}

void ReachabilityChecks::forget(const QString& key)
{
    stopRun(key);
    // Dropped without changed(), unlike a change made through setStatus().
    m_status.remove(key);
}

void ReachabilityChecks::stopAll()
{
    // The keys are copied first because stopRun() removes entries from m_runs.
    const QStringList keys = m_runs.keys();
    for (const QString& key : keys)
        stopRun(key);
    m_status.clear();
}

void ReachabilityChecks::stopRun(const QString& key)
{
    const std::shared_ptr<Run> run = m_runs.take(key);
    if (!run || !run->ping)
        return;
    // Disconnected before stop(), so a signal raised by stopping can't reach the handlers.
    run->ping->disconnect(this);
    run->ping->stop();
    // It may be stopped from inside one of its own signals.
    run->ping.release()->deleteLater();
}

void ReachabilityChecks::setStatus(const QString& key, DeviceStatus status)
{
    const auto it = m_status.constFind(key);
    if (it != m_status.cend() && *it == status)
        return;
    m_status.insert(key, status);
    Q_EMIT changed();
}

} // namespace panel::detail
