/*
 * Sorts a text into a search, an announcement or neither.
 */
#include "panel_app/modules/transmission/designer_request.h"

#include "panel_app/modules/transmission/discovery_protocol.h"

namespace panel {

std::optional<DesignerRequest> DesignerRequest::parse(const QString& text)
{
    // A search must match whole, while the file name prefix may stand anywhere in the text.
    if (text == DiscoveryProtocol::searchText)
        return DesignerRequest{.kind = Kind::search};
    if (!text.contains(DiscoveryProtocol::fileNamePrefix))
        return std::nullopt;
    DesignerRequest request{.kind = Kind::announcement};
    // The request goes back as an announcement whatever this parse yields.
    request.announcement = TouchFileAnnouncement::parse(text, &request.why);
    return request;
}

} // namespace panel
