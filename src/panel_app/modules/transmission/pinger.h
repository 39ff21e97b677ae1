#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace panel {

// One echo run to one address: it tells each line of its output as an event
// and, once, whether any echo reply came back.
class PingRun : public QObject {
    Q_OBJECT
public:
    ~PingRun() override = default;

    // The run as it was started, for the log.
    virtual QString commandLine() const = 0;
    // Ends the run at once; it tells nothing more.
    virtual void stop() = 0;

Q_SIGNALS:
    void event(const QString& text);
    void finished(bool answered);

protected:
    PingRun() = default;
};

// The reachability check of a device's address (ICMP echo). Behind this
// interface so that tests never reach out to the network.
class Pinger {
public:
    virtual ~Pinger() = default;

    // Starts a run to `ip`; null when `ip` is not a dotted IPv4 address.
    // The run reports on the event loop, never from inside this call.
    virtual std::unique_ptr<PingRun> start(const QString& ip) = 0;

    static Pinger& current();
    // Replaces the pinger for the rest of the process; null puts back the
    // system's ping.
    static void install(std::shared_ptr<Pinger> pinger);
};

} // namespace panel
