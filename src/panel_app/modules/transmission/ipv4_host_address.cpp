/*
 * Goes from text to number to QHostAddress, so that Qt's own address parser never sees the text.
 */
#include "panel_app/modules/transmission/ipv4_host_address.h"

#include "panel_app/utils/helper/ipv4_address.h"

namespace panel::Ipv4Address {

std::optional<QHostAddress> toHostAddress(const QString& text)
{
    const std::optional<std::uint32_t> number = toNumber(text);
    if (!number)
        return std::nullopt;
    return QHostAddress(static_cast<quint32>(*number));
}

} // namespace panel::Ipv4Address
