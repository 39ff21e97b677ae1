#pragma once

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <optional>

namespace panel::detail {

// How many of the process's UDP clients hold each port. Plain storage
// without a destructor: it lasts until the process is gone, so a client
// closed by an exit handler (the state container's end) still finds it.
class HeldPorts {
public:
    bool contains(quint16 port) const { return m_holders[port] != 0; }
    void add(quint16 port) { ++m_holders[port]; }
    void remove(quint16 port)
    {
        if (m_holders[port] != 0)
            --m_holders[port];
    }

private:
    std::array<std::uint32_t, 65536> m_holders{};
};

// The local port counter of the UDP clients: every connect raises it by one,
// inside 49152–65535 (the first value is 49152, after 65535 comes 49152
// again), and past the ports that are held. With address reuse two sockets
// of one port share it silently and the last one bound takes every unicast
// datagram, so a port one client holds is never handed to another.
class LocalPortCounter {
public:
    static constexpr int first = 49152;
    static constexpr int last = 65535;

    constexpr explicit LocalPortCounter(int next = first)
        : m_value(next - 1)
    {
    }

    // Raises the counter past the held ports and returns its new value.
    quint16 next(const HeldPorts& held);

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
