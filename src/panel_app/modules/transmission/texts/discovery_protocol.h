#pragma once

#include <QString>
#include <QtGlobal>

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

inline constexpr int timeToLive = 64;

// What follows the first occurrence of `prefix` in `text`.
QString valueAfter(const QString& text, const QString& prefix);

} // namespace panel::DiscoveryProtocol
