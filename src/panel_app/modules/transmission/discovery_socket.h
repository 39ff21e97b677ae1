#pragma once

#include "panel_app/modules/transmission/byte_link.h"
#include "panel_app/modules/transmission/texts/discovery_protocol.h"

#include <QString>

#include <chrono>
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

// How long a socket of openDatagramSocket hands datagrams on in one turn of
// the event loop (one at least). A site's panels answer a search, and
// accept an announcement, all in the same moment: the burst waits in the
// socket's receive buffer (sized for it) and is handed on over the next
// turns, so that the window draws and answers between them (a site's
// uploads and rows take their share of the same turns).
constexpr std::chrono::microseconds handingPerTurn{250};
// A burst left waiting this long (the event loop's turns are long: a list
// of a thousand rows is being built) is handed on whole at the next turn:
// as many datagrams as a site's burst holds, no more, so that a sender
// that never stops still leaves the event loop its turns.
constexpr std::chrono::milliseconds burstWaitsAtMost{50};
constexpr int wholeBurstDatagrams = 1024;

// Binds a protocol socket at `port` (above) and hands every non-empty
// datagram, decoded as UTF-8, with its sender's address to `onText`, for
// at most handingPerTurn in a turn (see burstWaitsAtMost); read and stream
// errors are logged after `logTag`. Null, with the reason in `error`, when
// the bind fails. Closing the socket ends the deliveries.
detail::LaterPtr<QUdpSocket> openDatagramSocket(quint16 port, const QString& logTag,
    std::function<void(const QString& text, const QString& source)> onText, QString* error);

} // namespace panel::DiscoveryProtocol
