#pragma once

#include "panel_app/platform/core/timings.h"

#include "support/wait.h"

namespace panel::test {

// The program's own waits for a peer that is slow, not silent, with a slow
// machine's limit: a Telnet login, and a send that gives no limit of its own.
// For tests whose subject is not those limits.
inline void giveSlowPeersTime()
{
    Timings timings = Timings::current();
    timings.telnetLoginDefault = slowMachineLimit;
    timings.linkSendDefault = slowMachineLimit;
    Timings::set(timings);
}

} // namespace panel::test
