/*
 * Turns a panel's datagram into a typed answer: tests the prefixes in turn and reads what follows
 * the matching one with valueAfter.
 */
#include "panel_app/modules/transmission/texts/panel_answer.h"

#include "panel_app/domain/json/json.h"
#include "panel_app/modules/transmission/texts/discovery_protocol.h"

#include <exception>

namespace panel {

std::optional<PanelAnswer> PanelAnswer::parse(const QString& text)
{
    if (text.contains(DiscoveryProtocol::infoPrefix)) {
        PanelAnswer answer{.kind = Kind::info};
        // When the JSON does not read, the exception skips the assignment, so the caller gets an
        // info answer with `record` empty and `error` filled.
        try {
            const QString json = DiscoveryProtocol::valueAfter(text, DiscoveryProtocol::infoPrefix);
            answer.record = UdpSearchResponseEntity::fromJson(JsonText::parse(json.toUtf8()), QStringLiteral("panel record"));
        } catch (const std::exception& error) {
            answer.error = QString::fromUtf8(error.what());
        }
        return answer;
    }
    if (text.contains(DiscoveryProtocol::acceptStatusPrefix)) {
        // The whole rest of the text must equal "true": "True" or "true" with a trailing space
        // gives an answer with accepted false, not none.
        return PanelAnswer{.kind = Kind::acceptStatus,
            .accepted = DiscoveryProtocol::valueAfter(text, DiscoveryProtocol::acceptStatusPrefix) == DiscoveryProtocol::acceptedValue};
    }
    if (text.contains(DiscoveryProtocol::fileStatusPrefix)
        && DiscoveryProtocol::valueAfter(text, DiscoveryProtocol::fileStatusPrefix) == DiscoveryProtocol::receivedValue)
        return PanelAnswer{.kind = Kind::fileReceived};
    return std::nullopt;
}

} // namespace panel
