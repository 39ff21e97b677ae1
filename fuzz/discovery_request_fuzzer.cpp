// The panel's reading of a designer's datagram. Any bytes are taken as the
// socket takes them (UTF-8) and read as a search, an offered file or
// nothing; an offer that is taken names one file (no folder, no control
// character, the configuration extension) of a size the panel accepts, and
// reads the same once written as a designer writes it.
#include "panel_app/modules/transmission/texts/designer_request.h"
#include "panel_app/modules/transmission/texts/discovery_protocol.h"

#include "offer_checks.h"

#include <cstdint>

namespace {

using namespace panel;
using fuzz::check;

void checkText(const QString& text)
{
    const std::optional<DesignerRequest> request = DesignerRequest::parse(text);
    if (!request)
        return;
    if (request->kind == DesignerRequest::Kind::search) {
        check(text == DiscoveryProtocol::searchText, "a search that is not the search text");
        check(!request->announcement, "a search with a file");
        return;
    }
    check(text.contains(DiscoveryProtocol::fileNamePrefix), "an offer without its prefix");
    check(request->announcement.has_value() == request->why.isEmpty(), "an offer both taken and refused");
    if (!request->announcement)
        return;
    const TouchFileAnnouncement& offer = *request->announcement;
    fuzz::checkOffer(offer);

    const std::optional<DesignerRequest> again = DesignerRequest::parse(offer.toText());
    check(again && again->announcement, "a written offer does not read back");
    check(again->announcement->name == offer.name && again->announcement->size == offer.size, "an offer changed on being read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::utf8Text(data, size);
    checkText(text);
    checkText(DiscoveryProtocol::fileNamePrefix + text);
    return 0;
}
