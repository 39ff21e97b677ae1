/*
 * Holds the root of a configuration, tells its listeners about page edits, and turns it into JSON
 * and back. Reading checks the sizes of the maps and lists first, collects the parts in an Options
 * value, and builds the TouchConfig once all of them were read. Equal button values are then
 * shared, as each record was read with values of its own. Copying is a write followed by a read,
 * so it follows the rules of both.
 */
#include "panel_app/domain/config/touch_config.h"

#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/config/equal_button_values.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/json/json_object_reader.h"
#include "panel_app/domain/trigger/trigger.h"

namespace panel {

namespace {

// The looks and the network are optional: a value of another kind than the
// one expected means "not set", not a broken file.
const Json* objectOrNone(const JsonObjectReader& reader, const char* key)
{
    if (!reader.has(key))
        return nullptr;
    const Json& value = reader.json().at(key);
    // The pointer leads into the JSON being read and is valid only as long as that JSON is.
    return value.is_object() ? &value : nullptr;
}

// A key of the device or trigger map, a UUID where the program wrote it.
QString mapKey(const JsonObjectReader& reader, const char* map, const std::string& key)
{
    // The check comes before the conversion, so an overlong key is refused without a second copy
    // of it being made.
    if (key.size() > static_cast<std::size_t>(JsonObjectReader::maxTextLength))
        throw ConfigLimitError(reader.pathOf(map),
            QStringLiteral("holds a key longer than the %1 characters a configuration may have.").arg(JsonObjectReader::maxTextLength));
    return QString::fromStdString(key);
}

QString entryContext(const char* map, const QString& key)
{
    // The key "a1" of the device map gives "devices.a1", which lets an error name the entry it was
    // found in.
    return QStringLiteral("%1.%2").arg(QLatin1StringView(map), key);
}

} // namespace

TouchConfig::TouchConfig(Options options)
    : theme(std::move(options.theme))
    , background(std::move(options.background))
    , logo(std::move(options.logo))
    , network(std::move(options.network))
    , pages(std::move(options.pages))
    , devices(std::move(options.devices))
    , stateRefreshInterval(options.stateRefreshInterval)
    , triggers(std::move(options.triggers))
{
}

ChangeNotifier::Handle TouchConfig::listen(ChangeNotifier::Listener listener)
{
    return m_changes.listen(std::move(listener));
}

void TouchConfig::appendPage(std::shared_ptr<TouchPage> page)
{
    pages.append(std::move(page));
    m_changes.notify();
}

bool TouchConfig::editPages(const std::function<bool(QList<std::shared_ptr<TouchPage>>& pages)>& edit)
{
    // The listeners depend on the result of the edit: one that changes the list but returns false
    // leaves them with the old state on screen.
    if (!edit(pages))
        return false;
    m_changes.notify();
    return true;
}

bool TouchConfig::editPage(const std::shared_ptr<TouchPage>& page, const std::function<bool(TouchPage& page)>& edit)
{
    // The order matters: the edit runs only once the page is known to be here. Pages are compared
    // by pointer, so the matching page of a copy is refused even when its content is the same.
    if (!page || !pages.contains(page) || !edit(*page))
        return false;
    m_changes.notify();
    return true;
}

std::shared_ptr<TouchConfig> TouchConfig::copy() const
{
    // The limits and type checks of fromJson hold here too, so a configuration built in memory
    // beyond them cannot be copied.
    return fromJson(toJson());
}

Json TouchConfig::toJson() const
{
    Json deviceMap = Json::object();
    for (const auto& [key, device] : devices)
        deviceMap[key.toStdString()] = device.toJson();
    Json triggerMap = Json::object();
    for (const auto& [key, trigger] : triggers) {
        // A null trigger is left out along with its key, so it is gone after a write and a read,
        // or in a copy.
        if (trigger)
            triggerMap[key.toStdString()] = trigger->toJson();
    }

    Json json = Json::object();
    json["fileVersion"] = fileVersion;
    json["background"] = background ? background->toJson() : Json(nullptr);
    json["logo"] = bytesToJson(logo);
    json["network"] = network ? network->toJson() : Json(nullptr);
    json["theme"] = theme ? theme->toJson() : Json(nullptr);
    json["pages"] = recordsToJson(pages);
    json["devices"] = std::move(deviceMap);
    json["stateRefreshInterval"] = stateRefreshInterval ? Json(*stateRefreshInterval) : Json(nullptr);
    json["triggers"] = std::move(triggerMap);
    return json;
}

std::shared_ptr<TouchConfig> TouchConfig::fromJson(const Json& json)
{
    const JsonObjectReader r(json);
    // The sizes are checked before any record is built, so that an oversized list is refused
    // before memory is spent on its items.
    ConfigLimits::checkSizes(r, {"pages"}, ConfigLimits::maxPages);
    ConfigLimits::checkSizes(r, {"devices"}, ConfigLimits::maxDevices);
    ConfigLimits::checkSizes(r, {"triggers"}, ConfigLimits::maxTriggers);
    Options options;

    if (const Json* theme = objectOrNone(r, "theme"))
        options.theme = TouchTheme::fromJson(*theme, QStringLiteral("theme"));
    if (const Json* background = objectOrNone(r, "background"))
        options.background = TouchBackground::fromJson(*background, QStringLiteral("background"));
    // Only the kind of the value is settled here; the entries of a list are still checked by
    // optionalBytes.
    if (r.has("logo") && (json.at("logo").is_array() || json.at("logo").is_binary()))
        options.logo = r.optionalBytes("logo");
    if (const Json* network = objectOrNone(r, "network"))
        options.network = TouchNetwork::fromJson(*network, QStringLiteral("network"));

    r.forEachItem("pages", [&](const Json& item, const QString& context) { options.pages << TouchPage::fromJson(item, context); });
    options.pages.squeeze(); // kept as long as the configuration is open
    if (const Json* map = r.optionalObject("triggers")) {
        for (const auto& [key, value] : map->items()) {
            // The entry is stored under the key of the map, whatever UUID the record itself may
            // hold.
            const QString uuid = mapKey(r, "triggers", key);
            options.triggers.insert(uuid, std::make_shared<Trigger>(Trigger::fromJson(value, entryContext("triggers", uuid))));
        }
    }
    if (const Json* map = r.optionalObject("devices")) {
        for (const auto& [key, value] : map->items()) {
            const QString uuid = mapKey(r, "devices", key);
            options.devices.insert(uuid, TouchDevice::fromJson(value, entryContext("devices", uuid)));
        }
    }
    options.stateRefreshInterval = ConfigLimits::optionalInterval(r, "stateRefreshInterval");

    // A read that throws leaves before this line, and the parts gathered so far are released with
    // the options.
    auto config = std::make_shared<TouchConfig>(std::move(options));
    // This has to follow the construction, because the walk starts from the pages of the finished
    // configuration.
    shareEqualButtonValues(*config);
    return config;
}

} // namespace panel
