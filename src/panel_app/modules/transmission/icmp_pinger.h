#pragma once

#include "panel_app/modules/transmission/pinger.h"

#include <QStringList>

namespace panel {

// The system's ping (iputils) run as a program with an argument list, never
// through a shell: four echo requests one second apart, each waiting two
// seconds for its reply, TTL 255. Its exit status decides: 0 means at least
// one reply. A run that lasts longer than Timings::pingRunLimit is killed and
// counts as unanswered; so does a ping that cannot start or is not permitted.
class IcmpPinger : public Pinger {
public:
    static inline const QString program = QStringLiteral("ping");

    // The arguments for `ip` in plain decimal form; empty when `ip` is not
    // a dotted IPv4 address.
    static QStringList arguments(const QString& ip);

    std::unique_ptr<PingRun> start(const QString& ip) override;
};

} // namespace panel
