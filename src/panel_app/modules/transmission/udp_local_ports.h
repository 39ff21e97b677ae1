#pragma once

#include <QHash>
#include <QtGlobal>

#include <optional>

namespace panel::detail {

// The local port counter of the UDP clients: every connect raises it by one,
// inside 49152–65535 (the first value is 49152, after 65535 comes 49152
// again), and past the ports that are held. With address reuse two sockets
// of one port share it silently and the last one bound takes every unicast
// datagram, so a port one client holds is never handed to another.
class LocalPortCounter {
public:
    static constexpr int first = 49152;
    static constexpr int last = 65535;

    explicit LocalPortCounter(int next = first)
        : m_value(next - 1)
    {
    }

    // Raises the counter past the held ports and returns its new value.
    quint16 next(const QHash<quint16, int>& held);

private:
    int m_value;
};

// The process's counter and the ports its UDP clients hold.
namespace UdpLocalPorts {
// The port a connect binds: the given one when not 0, else the counter's
// next value. The counter rises either way. The port counts as held until
// release().
quint16 take(std::optional<int> given);
void release(quint16 port);
// Tests of parallel processes start their counters apart.
void restartCounterAt(int next);
} // namespace UdpLocalPorts

} // namespace panel::detail
