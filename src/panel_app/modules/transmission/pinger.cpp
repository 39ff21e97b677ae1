/*
 * Holds the process-wide pinger, an IcmpPinger made on first use.
 */
#include "panel_app/modules/transmission/pinger.h"

#include "panel_app/modules/transmission/icmp_pinger.h"

namespace panel {

namespace {
std::shared_ptr<Pinger>& installed()
{
    static std::shared_ptr<Pinger> pinger = std::make_shared<IcmpPinger>();
    return pinger;
}
} // namespace

Pinger& Pinger::current()
{
    return *installed();
}

void Pinger::install(std::shared_ptr<Pinger> pinger)
{
    // A reference from an earlier current() stays valid only while something still owns the
    // replaced pinger.
    installed() = pinger ? std::move(pinger) : std::make_shared<IcmpPinger>();
}

} // namespace panel
