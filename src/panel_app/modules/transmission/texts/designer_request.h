#pragma once

#include "panel_app/modules/transmission/texts/touch_file_announcement.h"

#include <QString>

#include <optional>

namespace panel {

// What the panel reads from a designer's datagram: a search (exactly
// "Tavela:Search") or the offer of a file (any text holding
// "Tavela:file_name_", read by TouchFileAnnouncement).
struct DesignerRequest {
    enum class Kind { search, announcement };

    Kind kind = Kind::search;
    // announcement: the offered file; none when the offer is refused, the reason in `why`.
    std::optional<TouchFileAnnouncement> announcement;
    QString why;

    // Whether the text offers a file, before it is read.
    static bool isAnnouncement(const QString& text);
    // None for any other text.
    static std::optional<DesignerRequest> parse(const QString& text);
};

} // namespace panel
