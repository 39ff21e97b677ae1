#include "panel_app/modules/transmission/udp_local_ports.h"

#include <type_traits>

namespace panel::detail {

quint16 LocalPortCounter::next(const HeldPorts& held)
{
    constexpr int range = last - first + 1;
    // At most one round: when every port is held the next one is shared.
    for (int tries = 0; tries < range; ++tries) {
        m_value = m_value >= last || m_value < first - 1 ? first : m_value + 1;
        if (!held.contains(static_cast<quint16>(m_value)))
            break;
    }
    return static_cast<quint16>(m_value);
}

namespace {

struct Ports {
    LocalPortCounter counter{LocalPortCounter::first};
    HeldPorts held;
};

// Initialised before anything runs and never destroyed: no order of exit
// handlers can leave a client releasing into freed memory.
static_assert(std::is_trivially_destructible_v<Ports>);
constinit Ports ports{};

} // namespace

namespace UdpLocalPorts {

quint16 take(std::optional<int> given)
{
    const quint16 counted = ports.counter.next(ports.held);
    const quint16 port = given && *given != 0 ? static_cast<quint16>(*given) : counted;
    ports.held.add(port);
    return port;
}

void release(quint16 port)
{
    ports.held.remove(port);
}

void restartCounterAt(int next)
{
    ports.counter = LocalPortCounter(next);
}

} // namespace UdpLocalPorts

} // namespace panel::detail
