#pragma once

#include "panel_app/modules/transmission/byte_client.h"

#include <optional>

namespace panel {

// A UDP link to a device, and the listener of a UDP trigger: connect binds a
// local port (the given one, else the next of the process's counter), send
// writes one datagram and collects the datagrams that come back from the
// device's address.
class UdpClient : public detail::ByteClient<IUdpClient> {
public:
    explicit UdpClient(Endpoint endpoint, std::optional<int> localPort = std::nullopt);

    QCoro::Task<ConnectionResult> connect() override;

    // The port bound by the latest connect, while connected.
    std::optional<quint16> boundPort() const;

private:
    std::optional<int> m_localPort;
};

} // namespace panel
