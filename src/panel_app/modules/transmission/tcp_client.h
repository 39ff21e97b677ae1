#pragma once

#include "panel_app/modules/transmission/byte_client.h"

namespace panel {

// One TCP connection to a device: commands framed with CR LF, each reply
// collected until it ends with CR LF or the device falls quiet.
class TcpClient : public detail::ByteClient<ITcpClient> {
public:
    explicit TcpClient(Endpoint endpoint);

    QCoro::Task<ConnectionResult> connect() override;
};

} // namespace panel
