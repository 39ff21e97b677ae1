/*
 * Joins address and port into one text, which also serves as the hash input.
 */
#include "panel_app/modules/transmission/endpoint.h"

namespace panel {

QString Endpoint::toString() const
{
    return m_address + QLatin1Char(':') + QString::number(m_port);
}

size_t qHash(const Endpoint& endpoint, size_t seed) noexcept
{
    return ::qHash(endpoint.toString(), seed);
}

} // namespace panel
