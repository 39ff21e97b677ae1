/*
 * Upgrades a parsed configuration in place, one version at a time, until it has the newest one.
 * upgradeToNewest strips the early wrapper, reads the stored version and runs the step that starts
 * there; each step writes its target version into the map, and that number, read back, selects the
 * next step. The steps up to version 2 go through pages, layouts and elements with PageWalker,
 * while the last one goes through the device map. A value of the wrong kind ends the upgrade with
 * a FileVersionError, and the map is then left partly changed.
 */
#include "panel_app/modules/compatibility/config_file_version_convertor.h"

#include "panel_app/domain/time_based_uuid.h"

#include <algorithm>
#include <array>
#include <limits>

namespace panel {

namespace {

// Missing and null keys read alike.
Json* member(Json& object, const char* key)
{
    // The pointer leads into the object itself, so callers can edit the value in place. It dangles
    // once the key is erased, so whatever is needed from the value has to be read first.
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// Returns a copy, which stays valid when the caller then overwrites or erases the key. A missing
// key becomes an explicit null in the records built from it.
Json valueOrNull(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? Json(nullptr) : *found;
}

QString quoted(const QString& where)
{
    return QLatin1Char('"') + where + QLatin1Char('"');
}

// Texts appear bare in messages and other values in JSON form, so a missing button type, read as
// null, still yields a readable message.
QString text(const Json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString::fromUtf8(JsonText::dump(value));
}

// "fileVersion": absent or null counts as 0.
qint64 storedVersion(const Json& root)
{
    const auto found = root.find("fileVersion");
    if (found == root.end() || found->is_null())
        return 0;
    // A number written as 2.0 is a float to the JSON library and is refused as well.
    if (!found->is_number_integer())
        throw FileVersionError(QStringLiteral("\"fileVersion\" is not an integer: %1.").arg(text(*found)));
    // The library keeps large positive integers as unsigned 64-bit values; without this test,
    // 9223372036854775808 would turn negative in the conversion below.
    if (found->is_number_unsigned() && found->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        throw FileVersionError(QStringLiteral("\"fileVersion\" is out of range: %1.").arg(text(*found)));
    return found->get<qint64>();
}

// The message for a version from which no step leads on, such as -1 or one above newestVersion.
QString expMsg(qint64 version)
{
    return QStringLiteral("Cannot upgrade the file version from %1 to %2: Unimplemented.")
        .arg(version)
        .arg(ConfigFileVersionConvertor::newestVersion);
}

// The pages, their layouts and elements, which the steps up to version 2 walk.
class PageWalker {
public:
    // `fail` makes the step's error for a value of the wrong kind.
    explicit PageWalker(std::function<FileVersionError(const QString&)> fail)
        : m_fail(std::move(fail))
    {
    }
    // Calls `visit` with each page and its path, such as "pages[0]", which starts the paths in
    // later messages. Missing or null "pages" means there is nothing to upgrade. Pages are checked
    // one by one, so those before a bad page have already been changed when the error is thrown.
    template<typename Visit>
    void forEachPage(Json& root, Visit visit) const
    {
        Json* pages = member(root, "pages");
        if (!pages)
            return;
        if (!pages->is_array())
            throw m_fail(QStringLiteral("\"pages\" is not a list."));
        for (std::size_t i = 0; i < pages->size(); ++i) {
            const QString where = QStringLiteral("pages[%1]").arg(i);
            Json& page = (*pages)[i];
            if (!page.is_object())
                throw m_fail(quoted(where) + QStringLiteral(" is not an object."));
            visit(page, where);
        }
    }
    // Unlike "pages", the layout and its element list must be present, though the list may be
    // empty. The reference leads into the page, so a visitor can replace and insert elements
    // through it.
    Json& elementsOf(Json& page, const QString& where) const
    {
        Json& layout = required(page, "layout", where, Json::value_t::object);
        return required(layout, "elements", where + QStringLiteral(".layout"), Json::value_t::array);
    }
    // The element's button object, or none for an empty cell.
    Json* buttonOf(Json& element, const QString& where) const
    {
        // The element has to be an object even when its cell is empty; only its "button" may be
        // missing or null.
        if (!element.is_object())
            throw m_fail(quoted(where) + QStringLiteral(" is not an object."));
        Json* button = member(element, "button");
        if (button && !button->is_object())
            throw m_fail(quoted(where + QStringLiteral(".button")) + QStringLiteral(" is not an object."));
        return button;
    }
    // Presence is tested before kind, so a null value is reported as missing. The wording covers
    // lists and objects only: a call with another type would need a message of its own.
    Json& required(Json& object, const char* key, const QString& where, Json::value_t type) const
    {
        Json* value = member(object, key);
        const QString path = where + QLatin1Char('.') + QLatin1String(key);
        if (!value)
            throw m_fail(quoted(path) + QStringLiteral(" is missing."));
        if (value->type() != type)
            throw m_fail(quoted(path) + (type == Json::value_t::array ? QStringLiteral(" is not a list.") : QStringLiteral(" is not an object.")));
        return *value;
    }

private:
    // Bound to the exp of the running step, so that an error found during the walk names the
    // versions of that step. The function captures the step's `this`, and the walker therefore
    // stays local to call.
    std::function<FileVersionError(const QString&)> m_fail;
};

// Version 0 kept one device for the whole configuration and buttons named
// by their panel labels; version 1 keeps a map of devices by UUID.
class ConfigFileVersionConvertorFrom0To1 final : public ConfigFileVersionConvertor {
public:
    ConfigFileVersionConvertorFrom0To1()
        : ConfigFileVersionConvertor(0, 1)
    {
    }

    // The shared device is converted first, because its new UUID has to be known before the
    // buttons are visited.
    void call(Json& map) const override
    {
        const PageWalker walker([this](const QString& message) { return exp(message); });
        // upgradeToNewest reads this number back to choose the next step; without it the same step
        // would be chosen again.
        map["fileVersion"] = targetVersion();
        Json devices = Json::object();

        // Both stay null in a configuration without a shared device; buttons without a device of
        // their own then get a null "device".
        Json configDevice = nullptr;
        Json configDeviceName = nullptr;
        // Two tests, because a null "device" adds no record but its key still has to go.
        if (map.contains("device")) {
            if (Json* device = member(map, "device")) {
                configDevice = addDevice(devices, *device, QStringLiteral("device"));
                configDeviceName = valueOrNull(*device, "name");
            }
            map.erase("device");
        }

        walker.forEachPage(map, [&](Json& page, const QString& where) {
            // Each page takes the name of the shared device, or null when there is none.
            page["friendlyName"] = configDeviceName;
            Json& elements = walker.elementsOf(page, where);
            // The loop head has no increment because upgradeButton returns the index to go on
            // with. A half inserted by a split must not be visited: its type is already "setOnly",
            // which upgradeButton would reject as unknown.
            for (std::size_t i = 0; i < elements.size();) {
                const QString elementWhere = where + QStringLiteral(".layout.elements[%1]").arg(i);
                Json* button = walker.buttonOf(elements[i], elementWhere);
                if (!button) {
                    ++i;
                    continue;
                }
                const QString buttonWhere = elementWhere + QStringLiteral(".button");
                // A device object of the button's own wins over the shared device; any other
                // value, a text for example, is replaced by the shared UUID.
                const Json* ownDevice = member(*button, "device");
                (*button)["device"]
                    = ownDevice && ownDevice->is_object() ? addDevice(devices, *ownDevice, buttonWhere + QStringLiteral(".device")) : configDevice;
                // Runs after "device" has become a UUID, since a split copies that value into both
                // halves.
                i = upgradeButton(elements, i, *button, elementWhere);
            }
        });
        // Replaces whatever "devices" held before.
        map["devices"] = std::move(devices);
    }

private:
    // Compares the whole text with case; a missing or unlisted template gives "thirdParty". These
    // are the version 1 names, which the step from 2 to 3 renames: "kelM2M3" given here ends up as
    // "kelM2".
    static std::string categoryOf(const Json& oldDevice)
    {
        static const std::array<std::pair<const char*, const char*>, 5> templates{{
            {"01BB900463E842CE9D7027AE8F846F2F", "kelM1"},
            {"1015772C708D45D1819EA2709C90D257", "kelM2M3"},
            {"7B0C48A7D0B44ADA8DA776EE10F83319", "dorP1P2"},
            {"D0C052AA661B46969AC9EF6DBA6AD69C", "dorP3"},
            {"EB46D48331804722B502B21F8AB90AFF", "dorP4"},
        }};
        const auto found = oldDevice.find("templateUuid");
        if (found != oldDevice.end() && found->is_string()) {
            for (const auto& [uuid, category] : templates) {
                if (*found == uuid)
                    return category;
            }
        }
        return "thirdParty";
    }

    // Every call makes a new device, also for identical old objects.
    Json addDevice(Json& devices, const Json& oldDevice, const QString& where) const
    {
        if (!oldDevice.is_object())
            throw exp(quoted(where) + QStringLiteral(" is not an object."));
        // The same UUID is the key in the map, the "uuid" of the record and the value the buttons
        // refer to.
        const std::string uuid = newTimeBasedUuid().toStdString();
        // Only the fields listed here survive, and those missing from the old object are stored as
        // null. The template id lives on only through the category.
        devices[uuid] = Json{
            {"uuid", uuid},
            {"name", valueOrNull(oldDevice, "name")},
            {"category", categoryOf(oldDevice)},
            {"protocol", valueOrNull(oldDevice, "protocol")},
            {"ip", valueOrNull(oldDevice, "ip")},
            {"port", valueOrNull(oldDevice, "port")},
            {"username", valueOrNull(oldDevice, "username")},
            {"password", valueOrNull(oldDevice, "password")},
        };
        return uuid;
    }

    // A list of one command: the old text, or the empty text when it is absent.
    static Json oneCommand(const Json& button, const char* key)
    {
        const auto found = button.find(key);
        return Json::array({found == button.end() || found->is_null() ? Json("") : *found});
    }

    // Returns a copy that the caller can pad without touching the button.
    Json listOrEmpty(const Json& button, const char* key, const QString& where) const
    {
        const auto found = button.find(key);
        if (found == button.end() || found->is_null())
            return Json::array();
        if (!found->is_array())
            throw exp(quoted(where + QLatin1Char('.') + QLatin1String(key)) + QStringLiteral(" is not a list."));
        return *found;
    }

    // Upgrades the button of elements[index]; the index of the next element to visit.
    std::size_t upgradeButton(Json& elements, std::size_t index, Json& button, const QString& where) const
    {
        // A copy, because the branches below overwrite "type".
        const Json type = valueOrNull(button, "type");
        if (type == "Paired Set") {
            auto [left, right] = splitPairedSet(elements[index], button, where);
            // Both halves are built before the element changes: `button` refers into it.
            elements[index] = std::move(left);
            // Inserting can move the elements in memory, so neither `button` nor another reference
            // into the list may be used after this line.
            elements.insert(elements.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(right));
            // Skips both halves: after a split at index 3 they stand at 3 and 4, and the walk goes
            // on at 5.
            return index + 2;
        }
        // Source and sink become types of their own, which makes "role" redundant. A missing role
        // is an error, as the type can't be chosen without it.
        if (type == "Source And Sink") {
            const Json role = valueOrNull(button, "role");
            if (role == "Sink")
                button["type"] = "sink";
            else if (role == "Source")
                button["type"] = "source";
            else
                throw exp(QStringLiteral("Unknown role: %1.").arg(text(role)));
            button.erase("role");
        } else if (type == "Set only") {
            button["type"] = "setOnly";
            // Has to read the old key before it is erased. Without a command the list holds one
            // empty text; it is not empty.
            button["commands"] = oneCommand(button, "command");
            button.erase("command");
        } else if (type == "Get only") {
            button["type"] = "getOnly";
        } else if (type == "Set & Get") {
            button["type"] = "setAndGet";
            const QString buttonWhere = where + QStringLiteral(".button");
            Json setCommands = listOrEmpty(button, "setCommands", buttonWhere);
            Json expResponses = listOrEmpty(button, "expResponses", buttonWhere);
            Json statusIcons = listOrEmpty(button, "statusIcons", buttonWhere);
            // The three lists describe rows by index, so the shorter ones are filled up to the
            // longest. With 3 commands, 2 responses and no icons, one empty response and three
            // null icons are added.
            const std::size_t length = std::max({setCommands.size(), expResponses.size(), statusIcons.size()});
            while (setCommands.size() < length)
                setCommands.push_back("");
            while (expResponses.size() < length)
                expResponses.push_back("");
            while (statusIcons.size() < length)
                statusIcons.push_back(nullptr);
            button["setCommands"] = std::move(setCommands);
            button["expResponses"] = std::move(expResponses);
            button["statusIcons"] = std::move(statusIcons);
        } else {
            // Also reached when the type is missing, and for names already in the version 1 form.
            throw exp(QStringLiteral("Unknown button type: %1.").arg(text(type)));
        }
        return index + 1;
    }

    // A paired cell becomes two set-only halves side by side; every
    // coordinate is computed in double and stored as a JSON float.
    std::pair<Json, Json> splitPairedSet(const Json& element, const Json& button, const QString& where) const
    {
        // Checked in full before any number is read, because the conversions below need four
        // numeric entries.
        const Json position = valueOrNull(element, "position");
        if (!position.is_array() || position.size() != 4
            || !std::all_of(position.begin(), position.end(), [](const Json& n) { return n.is_number(); }))
            throw exp(quoted(where + QStringLiteral(".position")) + QStringLiteral(" is not four numbers."));
        const double l = position[0].get<double>();
        const double t = position[1].get<double>();
        const double r = position[2].get<double>();
        const double b = position[3].get<double>();
        // Half the width of the cell. For [0, 0, 2, 1] it is 1, which gives [0, 0, 1, 1] on the
        // left and [1, 0, 2, 1] on the right: the halves share the middle edge and keep the full
        // height.
        const double g = (r - l) / 2;
        // Builds a new element from scratch, so keys of the old element other than those written
        // here are dropped. `name`, `icon` and `command` are the keys to read from the paired
        // button.
        const auto half = [&](Json box, const char* shape, const char* name, const char* icon, const char* command) {
            return Json{
                {"position", std::move(box)},
                {"shape", shape},
                {"button",
                    Json{
                        {"device", valueOrNull(button, "device")},
                        {"type", "setOnly"},
                        {"name", valueOrNull(button, name)},
                        {"icon", valueOrNull(button, icon)},
                        {"commands", oneCommand(button, command)},
                    }},
            };
        };
        return {half(Json::array({l, t, r - g, b}), "leftPart", "leftName", "leftIcon", "leftCommand"),
            half(Json::array({l + g, t, r, b}), "rightPart", "rightName", "rightIcon", "rightCommand")};
    }
};

// Set-only buttons command one device per command from version 2 on.
class ConfigFileVersionConvertorFrom1To2 final : public ConfigFileVersionConvertor {
public:
    ConfigFileVersionConvertorFrom1To2()
        : ConfigFileVersionConvertor(1, 2)
    {
    }

    // Replaces the single "device" of a set-only button with a "devices" list that runs parallel
    // to "commands".
    void call(Json& map) const override
    {
        const PageWalker walker([this](const QString& message) { return exp(message); });
        map["fileVersion"] = targetVersion();
        walker.forEachPage(map, [&](Json& page, const QString& where) {
            Json& elements = walker.elementsOf(page, where);
            for (std::size_t i = 0; i < elements.size(); ++i) {
                const QString elementWhere = where + QStringLiteral(".layout.elements[%1]").arg(i);
                Json* button = walker.buttonOf(elements[i], elementWhere);
                // Other kinds of button keep their single "device".
                if (!button || valueOrNull(*button, "type") != "setOnly")
                    continue;
                // Copied before the key is erased, since the copy fills the new list.
                const Json device = valueOrNull(*button, "device");
                button->erase("device");
                // Stays 0 when "commands" is missing or null, and "devices" is then an empty list.
                // Otherwise the old device is repeated once per command: 3 commands give the same
                // UUID three times. The parentheses in Json(count, device) select the constructor
                // for repeated values; braces would make a list of the two arguments.
                std::size_t count = 0;
                if (const Json* commands = member(*button, "commands")) {
                    if (!commands->is_array())
                        throw exp(quoted(elementWhere + QStringLiteral(".button.commands")) + QStringLiteral(" is not a list."));
                    count = commands->size();
                }
                (*button)["devices"] = Json(count, device);
            }
        });
    }
};

// Version 3 names the device categories by model family.
class ConfigFileVersionConvertorFrom2To3 final : public ConfigFileVersionConvertor {
public:
    ConfigFileVersionConvertorFrom2To3()
        : ConfigFileVersionConvertor(2, 3)
    {
    }

    void call(Json& map) const override
    {
        map["fileVersion"] = targetVersion();
        Json* devices = member(map, "devices");
        // "devices" is required here, though it may be empty; the step from 0 to 1 writes it even
        // when no device was found. A null value is reported as missing.
        if (!devices || !devices->is_object())
            throw exp(devices ? QStringLiteral("\"devices\" is not an object.") : QStringLiteral("\"devices\" is missing."));
        for (auto& [key, device] : devices->items()) {
            if (!device.is_object())
                throw exp(quoted(QStringLiteral("devices.") + QString::fromStdString(key)) + QStringLiteral(" is not an object."));
            // A device without a category is left as it is.
            Json* category = member(device, "category");
            if (!category)
                continue;
            // A combined name settles on the first model of its pair. Names not listed here, such
            // as "kelM1" or "dorP3", stay unchanged.
            if (*category == "thirdParty")
                *category = "other";
            else if (*category == "kelM2M3")
                *category = "kelM2";
            else if (*category == "dorP1P2")
                *category = "dorP1";
        }
    }
};

// Gives the step that starts at this version, or null when there is none. The steps hold no state
// that changes during a call, so one constant object of each serves all upgrades. A further
// version needs its own case here as well as a higher newestVersion.
const ConfigFileVersionConvertor* stepFrom(qint64 version)
{
    static const ConfigFileVersionConvertorFrom0To1 from0;
    static const ConfigFileVersionConvertorFrom1To2 from1;
    static const ConfigFileVersionConvertorFrom2To3 from2;
    switch (version) {
    case 0:
        return &from0;
    case 1:
        return &from1;
    case 2:
        return &from2;
    default:
        return nullptr;
    }
}

// Early files wrapped the configuration with its identity.
void unwrap(Json& map)
{
    // Only an object with exactly these three keys is taken for a wrapper; a configuration that
    // has them among others is left alone.
    if (map.size() != 3 || !map.contains("uuid") || !map.contains("name") || !map.contains("config"))
        return;
    if (!map["config"].is_object())
        throw FileVersionError(QStringLiteral("\"config\" is not an object."));
    // The inner object is taken out first, because it is part of the map that the next line
    // overwrites. The outer "uuid" and "name" are dropped.
    Json config = std::move(map["config"]);
    map = std::move(config);
}

} // namespace

// The message is filled in last, so that a "%1" inside it, which can come from a text in the file,
// isn't taken for a placeholder.
FileVersionError ConfigFileVersionConvertor::exp(const QString& message) const
{
    return FileVersionError(QStringLiteral("Cannot upgrade the file version from %1 to %2: %3").arg(m_source).arg(m_target).arg(message));
}

void ConfigFileVersionConvertor::upgradeToNewest(Json& map, const VersionCallback& onVersion)
{
    if (!map.is_object())
        throw FileVersionError(QStringLiteral("The configuration is not a JSON object."));
    // Has to come before the version is read, because in a wrapped file "fileVersion" lies inside
    // "config".
    unwrap(map);
    qint64 version = storedVersion(map);
    // A file that is already up to date is at most unwrapped, and the callback isn't called.
    if (version == newestVersion)
        return;
    // Called once, with the version found in the file and before any step runs, so also for a
    // version that is then refused.
    if (onVersion)
        onVersion(version);
    // A file of version 1 runs the step from 1 and then the one from 2. A negative version enters
    // the loop too, finds no step and is refused.
    while (version < newestVersion) {
        const ConfigFileVersionConvertor* step = stepFrom(version);
        if (!step)
            throw FileVersionError(expMsg(version));
        step->call(map);
        version = storedVersion(map);
    }
    // A file newer than newestVersion skips the loop and is refused here.
    if (version != newestVersion)
        throw FileVersionError(expMsg(version));
}

} // namespace panel
