#pragma once

#include "panel_app/views/components/dialog/device_status.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

namespace panel {

class PingRun;

namespace detail {

// The reachability of the rows of a list dialog, keyed by the row's UUID:
// a check per row at a time. A newer check of a row stops its older one, so
// an old address's answer never overwrites a newer one; a row that is
// forgotten, or the whole set once stopped, takes no late answer.
class ReachabilityChecks : public QObject {
    Q_OBJECT
public:
    explicit ReachabilityChecks(QObject* parent = nullptr);
    ~ReachabilityChecks() override;

    // `invalid` for a row without an entry.
    DeviceStatus status(const QString& key) const;
    bool hasStatus(const QString& key) const { return m_status.contains(key); }

    // Checks the row's `ip`: `invalid` at once when the address is not
    // valid, else `ping` until the run ends as `online` or `offline`.
    void check(const QString& key, const QString& ip, bool validAddress);
    // Stops the row's check and drops its status.
    void forget(const QString& key);
    // Stops every check and drops every status; later answers are ignored.
    void stopAll();

    int runningCount() const { return static_cast<int>(m_runs.size()); }

Q_SIGNALS:
    // A status changed; the list redraws.
    void changed();

private:
    struct Run;
    void stopRun(const QString& key);
    void setStatus(const QString& key, DeviceStatus status);

    QHash<QString, DeviceStatus> m_status;
    QHash<QString, std::shared_ptr<Run>> m_runs;
    quint64 m_generation = 0;
};

} // namespace detail
} // namespace panel
