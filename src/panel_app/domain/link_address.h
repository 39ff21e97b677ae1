#pragma once

#include "panel_app/domain/value/protocol.h"

#include <QString>

namespace panel {

// The address text of a link end: the IP text, ":" and the port in decimal
// ("192.168.1.20:23"; a port of -1 gives "…:-1").
QString linkAddress(const QString& ip, int port);

// A dotted IPv4 address and a port from 0 to 65535.
bool isValidLinkAddress(const QString& ip, int port);

// The port rule of a new record: -1 (no port set) becomes 23 for Telnet;
// other protocols keep -1, which is no valid address until a port is set.
inline int defaultedPort(int port, Protocol protocol)
{
    return port == -1 && protocol == Protocol::telnet ? 23 : port;
}

} // namespace panel
