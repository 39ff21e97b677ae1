#pragma once

// What any file offer that was taken must be, whichever end read it: one
// plain file of the configuration kind, named without control characters,
// with a size in range.
#include "fuzz_input.h"

#include "panel_app/modules/transmission/texts/discovery_protocol.h"
#include "panel_app/modules/transmission/texts/touch_file_announcement.h"

namespace panel::fuzz {

inline void checkOffer(const TouchFileAnnouncement& offer)
{
    check(!offer.name.isEmpty() && offer.name != QLatin1String(".") && offer.name != QLatin1String(".."), "an offer names no file");
    check(!offer.name.contains(QLatin1Char('/')) && !offer.name.contains(QLatin1Char('\\')), "an offer names a folder");
    check(offer.name.endsWith(DiscoveryProtocol::fileExtension), "an offer of another kind of file");
    for (const QChar c : offer.name)
        check(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format, "an offer's name holds a control character");
    check(offer.size >= 1 && offer.size <= TouchFileAnnouncement::maxSize, "an offer's size is out of range");
}

} // namespace panel::fuzz
