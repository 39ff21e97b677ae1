/*
 * Joins an IP text and a port without checking either; whether the pair is usable is a separate
 * test.
 */
#include "panel_app/domain/link_address.h"

#include "panel_app/utils/helper/ipv4_address.h"

namespace panel {

QString linkAddress(const QString& ip, int port)
{
    return ip + QLatin1Char(':') + QString::number(port);
}

bool isValidLinkAddress(const QString& ip, int port)
{
    return port >= 0 && port <= 65535 && Ipv4Address::isValid(ip);
}

} // namespace panel
