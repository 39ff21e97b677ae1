#pragma once

#include "panel_app/modules/transmission/byte_link.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class QUdpSocket;

namespace panel::DiscoveryProtocol {

// The texts of the datagrams between designer and panel; prefixes are
// case-sensitive and every datagram is one UTF-8 text.
inline const QString searchText = QStringLiteral("Tavela:Search");
inline const QString infoPrefix = QStringLiteral("Tavela:Info_");
inline const QString fileNamePrefix = QStringLiteral("Tavela:file_name_");
inline const QString acceptStatusPrefix = QStringLiteral("Tavela:accept_status_");
inline const QString fileStatusPrefix = QStringLiteral("Tavela:file_status_");
inline const QString acceptedValue = QStringLiteral("true");
inline const QString receivedValue = QStringLiteral("close");
// Every announced file is a configuration file.
inline const QString fileExtension = QStringLiteral(".orvane");

// The designer writes the file in pieces of this size, the last one holding the rest.
inline constexpr qsizetype pieceSize = 2048;
inline constexpr int timeToLive = 64;

// Binds a datagram socket of either end: any IPv4 address, the given port,
// address reuse on (port reuse stays off), a time-to-live of 64. Qt switches
// broadcasting on for every datagram socket it opens. False when the bind fails.
bool bindDatagramSocket(QUdpSocket& socket, quint16 port);

// Binds a protocol socket at `port` (above) and hands every non-empty
// datagram, decoded as UTF-8, with its sender's address to `onText`; read
// and stream errors are logged after `logTag`. Null, with the reason in
// `error`, when the bind fails. Closing the socket ends the deliveries.
detail::LaterPtr<QUdpSocket> openDatagramSocket(quint16 port, const QString& logTag,
    std::function<void(const QString& text, const QString& source)> onText, QString* error);

// What follows the first occurrence of `prefix` in `text`.
QString valueAfter(const QString& text, const QString& prefix);

} // namespace panel::DiscoveryProtocol
