#pragma once

#include "panel_app/domain/discovery/udp_search_response_entity.h"

#include <QString>

#include <optional>

namespace panel {

// What the designer reads from a panel's datagram: its description in
// answer to a search, its answer to an offered file, or word that the file
// arrived. The checks go in that order, each one looking for its prefix
// anywhere in the text.
struct PanelAnswer {
    enum class Kind {
        // "Tavela:Info_" and the panel's record as JSON.
        info,
        // "Tavela:accept_status_" and "true" when the panel takes the file.
        acceptStatus,
        // "Tavela:file_status_close": the panel stored the file.
        fileReceived,
    };

    Kind kind = Kind::info;
    // info: the panel's record; none when its JSON does not read, the reason in `error`.
    std::optional<UdpSearchResponseEntity> record;
    QString error;
    // acceptStatus: whether the panel takes the file.
    bool accepted = false;

    // None for any other text (a file status other than "close" included).
    static std::optional<PanelAnswer> parse(const QString& text);
};

} // namespace panel
