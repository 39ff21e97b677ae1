/*
 * Writes the panel's Ethernet settings as a JSON object and reads them back under the same six
 * keys, leaving the address texts unparsed.
 */
#include "panel_app/domain/config/touch_network.h"

#include "panel_app/domain/json/json_enum.h"

namespace panel {

Json TouchNetwork::toJson() const
{
    Json json = Json::object();
    json["mode"] = panel::toJson(mode);
    json["ip"] = panel::toJson(ip);
    // The optional is tested for presence, not value: a length of 0 is written as 0 and an unset
    // one as null, so the key is present either way.
    json["prefixLength"] = prefixLength ? Json(*prefixLength) : Json(nullptr);
    json["gateway"] = panel::toJson(gateway);
    json["dns1"] = panel::toJson(dns1);
    json["dns2"] = panel::toJson(dns2);
    return json;
}

TouchNetwork TouchNetwork::fromJson(const Json& json, const QString& context)
{
    const JsonObjectReader r(json, context);
    const std::optional<std::int64_t> prefixLength = r.optionalInt("prefixLength");
    return TouchNetwork{
        .mode = readEnumOr(r, "mode", IpMode::unaltered),
        .ip = r.optionalString("ip"),
        .prefixLength = prefixLength ? std::optional(static_cast<int>(*prefixLength)) : std::nullopt,
        .gateway = r.optionalString("gateway"),
        .dns1 = r.optionalString("dns1"),
        .dns2 = r.optionalString("dns2"),
    };
}

} // namespace panel
