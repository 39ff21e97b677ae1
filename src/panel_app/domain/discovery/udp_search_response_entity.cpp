/*
 * Converts a discovered panel's record to and from a JSON object with the same seven keys in both
 * directions.
 */
#include "panel_app/domain/discovery/udp_search_response_entity.h"

#include "panel_app/domain/json/json_enum.h"

namespace panel {

Json UdpSearchResponseEntity::toJson() const
{
    Json json = Json::object();
    json["ip"] = panel::toJson(ip);
    json["name"] = panel::toJson(name);
    json["version"] = panel::toJson(version);
    json["fileName"] = panel::toJson(fileName);
    json["status"] = panel::toJson(status);
    json["progress"] = panel::toJson(progress);
    json["lastTime"] = lastTime;
    return json;
}

UdpSearchResponseEntity UdpSearchResponseEntity::fromJson(const Json& json, const QString& context)
{
    const JsonObjectReader r(json, context);
    // The initialisers follow the order of declaration, as C++ demands, so lastTime stands before
    // progress here. Its range is opened to all 64 bits because a time in milliseconds, such as
    // 1,700,000,000,000, is far beyond 32 bits.
    return UdpSearchResponseEntity{
        .ip = r.stringOr("ip", QString()),
        .name = r.stringOr("name", QString()),
        .version = r.stringOr("version", QString()),
        .fileName = r.stringOr("fileName", QString()),
        .status = readEnumOr(r, "status", DeviceTransferStatus::offline),
        .lastTime = r.intOr("lastTime", 0, {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}),
        .progress = r.stringOr("progress", QString()),
    };
}

} // namespace panel
