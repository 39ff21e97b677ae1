#pragma once

#include <QHostAddress>
#include <QString>

#include <optional>

namespace panel::Ipv4Address {

// The address for a socket, built from its number (the plain decimal form:
// other parsers read "010" as octal or refuse "09"); none when invalid.
std::optional<QHostAddress> toHostAddress(const QString& text);

} // namespace panel::Ipv4Address
