// The reading of an offered file's name and size, on any text the panel
// could hold (the bytes as UTF-16 code units, lone surrogates too, and as
// UTF-8): what is taken is one file's base name with the configuration
// extension and a size in range, and the offer written from it reads the same.
#include "panel_app/modules/transmission/texts/discovery_protocol.h"
#include "panel_app/modules/transmission/texts/touch_file_announcement.h"

#include "offer_checks.h"

#include <cstdint>

namespace {

using namespace panel;
using fuzz::check;

void checkText(const QString& text)
{
    QString why;
    const std::optional<TouchFileAnnouncement> offer = TouchFileAnnouncement::parse(text, &why);
    if (!offer) {
        check(!why.isEmpty(), "a refusal without its reason");
        return;
    }
    fuzz::checkOffer(*offer);
    const std::optional<TouchFileAnnouncement> again = TouchFileAnnouncement::parse(offer->toText());
    check(again && again->name == offer->name && again->size == offer->size, "the written offer reads otherwise");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString units = fuzz::utf16Units(data, size);
    checkText(DiscoveryProtocol::fileNamePrefix + units);
    const QString text = fuzz::utf8Text(data, size);
    checkText(text);
    checkText(DiscoveryProtocol::fileNamePrefix + text);
    return 0;
}
