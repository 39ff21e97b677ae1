#include "panel_app/modules/transmission/udp_local_ports.h"

namespace panel::detail {

quint16 LocalPortCounter::next(const QHash<quint16, int>& held)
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
    LocalPortCounter counter;
    QHash<quint16, int> held; // port → clients holding it
};

Ports& ports()
{
    static Ports value;
    return value;
}

} // namespace

namespace UdpLocalPorts {

quint16 take(std::optional<int> given)
{
    Ports& p = ports();
    const quint16 counted = p.counter.next(p.held);
    const quint16 port = given && *given != 0 ? static_cast<quint16>(*given) : counted;
    ++p.held[port];
    return port;
}

void release(quint16 port)
{
    Ports& p = ports();
    const auto it = p.held.find(port);
    if (it == p.held.end())
        return;
    if (--it.value() <= 0)
        p.held.erase(it);
}

void restartCounterAt(int next)
{
    ports().counter = LocalPortCounter(next);
}

} // namespace UdpLocalPorts

} // namespace panel::detail
