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

// The facility the tables use; none installed: addresses are not checked.
void setEchoRunStarter(EchoRunStarter starter);
const EchoRunStarter& echoRunStarter();

} // namespace panel::detail
