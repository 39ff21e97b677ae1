/*
 * Sorts a datagram's text into a search, a file offer or neither, and leaves the reading of an
 * offer to TouchFileAnnouncement.
 */
#include "panel_app/modules/transmission/texts/designer_request.h"

#include "panel_app/modules/transmission/texts/discovery_protocol.h"

namespace panel {

bool DesignerRequest::isAnnouncement(const QString& text)
{
    return text.contains(DiscoveryProtocol::fileNamePrefix);
}

std::optional<DesignerRequest> DesignerRequest::parse(const QString& text)
{
    if (text == DiscoveryProtocol::searchText)
        return DesignerRequest{.kind = Kind::search};
    if (!isAnnouncement(text))
        return std::nullopt;
    DesignerRequest request{.kind = Kind::announcement};
    // A refused offer still gives a request: its announcement is empty and `why` holds the reason.
    request.announcement = TouchFileAnnouncement::parse(text, &request.why);
    return request;
}

} // namespace panel
