#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace panel::detail {

// One run of ICMP echo requests to an address, as the management tables
// check reachability with it. It tells each event as a line of text for the
// log, and at its end how many replies came back (none when the run failed
// or was stopped). Dropping the run stops it; nothing is told afterwards.
class EchoRun {
public:
    virtual ~EchoRun() = default;
    // The command line that the run started, for the log.
    virtual QString commandLine() const = 0;
};

struct EchoRunCallbacks {
    std::function<void(const QString& event)> onEvent;
    std::function<void(std::optional<int> received)> onEnd;
};

// Starts a run to `ip`; null when no run could be started.
using EchoRunStarter = std::function<std::unique_ptr<EchoRun>(const QString& ip, EchoRunCallbacks callbacks)>;

// The facility the tables use: the installed one (tests), else the system's
// ping program. A run never calls back from inside the start.
void setEchoRunStarter(EchoRunStarter starter);
const EchoRunStarter& echoRunStarter();

// A run of the system's ping program: 4 requests 1 s apart, each waiting at
// most 2 s for its reply, TTL 255. Only a dotted IPv4 address is pinged;
// anything else gives null.
std::unique_ptr<EchoRun> startPingProcess(const QString& ip, EchoRunCallbacks callbacks);

} // namespace panel::detail
