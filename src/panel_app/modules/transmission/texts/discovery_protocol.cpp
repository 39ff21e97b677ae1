/*
 * Cuts the value out of a datagram's text; without the prefix the result is an empty string.
 */
#include "panel_app/modules/transmission/texts/discovery_protocol.h"

namespace panel::DiscoveryProtocol {

QString valueAfter(const QString& text, const QString& prefix)
{
    const qsizetype at = text.indexOf(prefix);
    return at < 0 ? QString() : text.mid(at + prefix.size());
}

} // namespace panel::DiscoveryProtocol
