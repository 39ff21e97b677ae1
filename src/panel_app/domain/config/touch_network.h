#pragma once

#include "panel_app/domain/json/json_fwd.h"
#include "panel_app/domain/value/ip_mode.h"

#include <QString>

#include <optional>

namespace panel {

// The panel's Ethernet settings. The settings editor fills the address
// fields only in `static` mode and leaves the name servers unset.
struct TouchNetwork {
    IpMode mode = IpMode::unaltered;
    std::optional<QString> ip;
    std::optional<int> prefixLength; // subnet prefix length
    std::optional<QString> gateway;
    std::optional<QString> dns1;
    std::optional<QString> dns2;

    // {"mode", "ip", "prefixLength", "gateway", "dns1", "dns2"}, absent
    // values as null. The same object is what the panel's Ethernet service gets.
    Json toJson() const;
    // "mode" missing or null: `unaltered`; a name that is no IpMode fails.
    static TouchNetwork fromJson(const Json& json, const QString& context = {});
};

} // namespace panel
