#pragma once

#include "panel_app/modules/transmission/byte_link.h"
#include "panel_app/modules/transmission/texts/discovery_protocol.h"

#include <QString>

#include <functional>

class QUdpSocket;

namespace panel::DiscoveryProtocol {

// Binds a datagram socket of either end: any IPv4 address, the given port,
// address reuse on (port reuse stays off), a time-to-live of 64. Qt switches
// broadcasting on for every datagram socket it opens. False when the bind fails.
bool bindDatagramSocket(QUdpSocket& socket, quint16 port);

// Asks the system for a receive buffer of `bytes` on the bound socket, past
// its usual cap where the program may; returns what the system granted (as
// it reports it, bookkeeping included).
int setReceiveBuffer(QUdpSocket& socket, int bytes);

// Binds a protocol socket at `port` (above) and hands every non-empty
// datagram, decoded as UTF-8, with its sender's address to `onText`; read
// and stream errors are logged after `logTag`. Null, with the reason in
// `error`, when the bind fails. Closing the socket ends the deliveries.
detail::LaterPtr<QUdpSocket> openDatagramSocket(quint16 port, const QString& logTag,
    std::function<void(const QString& text, const QString& source)> onText, QString* error);

} // namespace panel::DiscoveryProtocol
