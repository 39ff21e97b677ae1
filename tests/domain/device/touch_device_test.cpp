/*
 * Pins down how a TouchDevice gets its defaults, settles its port, judges its address, compares,
 * copies and goes to JSON and back. The helpers texts and fullDevice build a device set well away
 * from the defaults, so that a key lost in writing or reading shows up as an inequality. Partial
 * and bad input goes straight into fromJson, where either the resulting fields or the text of the
 * error are checked. The tests share no state and can run in any order.
 */
#include "panel_app/domain/device/touch_device.h"
#include "panel_app/domain/json/json.h"

#include <QRegularExpression>

#include "domain/json_test_helpers.h"

#include <gmock/gmock.h>

namespace panel {
namespace {

using test::jsonErrorOf;
using test::keysOf;
using testing::HasSubstr;

// Entries are inserted one by one in the order listed, and that becomes the order keys() returns.
// A key listed twice would keep its first place and take the last value.
OrderedMap<QString> texts(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    OrderedMap<QString> map;
    for (const auto& [key, value] : entries)
        map.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return map;
}

// Every value differs from its default, except the uuid, which is left to be generated, and the
// protocol when telnet is passed. Port 4001 is given outright so that it stays the same for each
// protocol. The preset commands are deliberately not in alphabetical order, so a map that sorted
// its keys would be caught.
TouchDevice fullDevice(Protocol protocol)
{
    return TouchDevice({
        .name = QStringLiteral("Projector é"),
        .category = DeviceCategory::dorP3,
        .ip = QStringLiteral("192.168.1.20"),
        .port = 4001,
        .protocol = protocol,
        .commandFormat = CommandFormat::hex,
        .presetCommands = texts({{"Power On", "0D 0A"}, {"Input", "AA 01"}, {"Off", "FF"}}),
        .username = QStringLiteral("admin"),
        .password = QStringLiteral("secret"),
        .survivalInterval = 12,
        .activateCommands = QStringLiteral("00"),
        .telnetMode = DeviceTelnetMode::custom,
        .telnetEchoMode = DeviceTelnetEchoMode::ignore,
        .unSuccessfulEcho = QStringLiteral("denied"),
        .successfulEcho = QStringLiteral("welcome"),
        .telnetUserNameMap = texts({{"login:", "admin"}, {"user:", "root"}}),
        .telnetPasswordMap = texts({{"Password:", "secret"}}),
    });
}

TEST(TouchDeviceTest, DefaultsOfANewDevice)
{
    const TouchDevice device;
    EXPECT_EQ(device.name, QString());
    // The third group must begin with 1, the version digit of a time-based UUID. \A and \z hold
    // the match to the whole text, so braces, capitals or a trailing newline would fail.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("\\A[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}\\z")).match(device.uuid).hasMatch())
        << device.uuid.toStdString();
    EXPECT_EQ(device.category, DeviceCategory::other);
    EXPECT_EQ(device.protocol, Protocol::telnet);
    EXPECT_EQ(device.port, 23);
    EXPECT_EQ(device.commandFormat, CommandFormat::ascii);
    EXPECT_EQ(device.survivalInterval, 5);
    EXPECT_EQ(device.telnetMode, DeviceTelnetMode::normal);
    EXPECT_EQ(device.telnetEchoMode, DeviceTelnetEchoMode::accept);
    for (const QString* text :
        {&device.ip, &device.username, &device.password, &device.activateCommands, &device.unSuccessfulEcho, &device.successfulEcho})
        EXPECT_TRUE(text->isEmpty());
    EXPECT_TRUE(device.presetCommands.isEmpty());
    EXPECT_TRUE(device.telnetUserNameMap.isEmpty());
    EXPECT_TRUE(device.telnetPasswordMap.isEmpty());
    // A second default device must get a uuid of its own, so the value is made for each
    // construction.
    EXPECT_NE(TouchDevice().uuid, device.uuid);
}

// A port left at -1 becomes 23 for telnet and stays -1 for udp and tcp, while a port given
// outright, such as 2323, is kept.
TEST(TouchDeviceTest, PortRuleRunsAtConstructionOnly)
{
    const TouchDevice udp({.protocol = Protocol::udp});
    EXPECT_EQ(udp.port, -1);
    EXPECT_FALSE(udp.isValidAddress());
    // address() joins ip and port without judging them: an empty ip and port -1 give ":-1".
    EXPECT_EQ(udp.address(), QStringLiteral(":-1"));
    EXPECT_EQ(TouchDevice({.protocol = Protocol::tcp}).port, -1);
    EXPECT_EQ(TouchDevice({.port = -1, .protocol = Protocol::telnet}).port, 23);
    EXPECT_EQ(TouchDevice({.port = 2323}).port, 2323);

    // Assigning the protocol later does not run the rule again, so code that switches a device to
    // telnet has to set the port as well.
    TouchDevice changed({.protocol = Protocol::udp});
    changed.protocol = Protocol::telnet;
    EXPECT_EQ(changed.port, -1);
}

TEST(TouchDeviceTest, AddressAndItsValidity)
{
    struct Case {
        const char* ip;
        int port;
        bool valid;
    };
    // Ports 0 and 65535 are both inside the range. A leading zero in a part is accepted, but a
    // trailing space or newline is not, so the check must cover the text to its very end.
    const Case cases[] = {
        {"10.0.0.1", 0, true},
        {"10.0.0.1", 65535, true},
        {"10.0.0.1", 65536, false},
        {"10.0.0.1", -1, false},
        {"10.0.0.01", 23, true},
        {"10.0.0.256", 23, false},
        {"10.0.0", 23, false},
        {"10.0.0.1 ", 23, false},
        {"10.0.0.1\n", 23, false},
        {"a.b.c.d", 23, false},
        {"", 23, false},
    };
    for (const Case& c : cases) {
        // The protocol must not be telnet here: port -1 would turn into 23 at construction, and
        // the case that expects an invalid address would get a valid one.
        const TouchDevice device({.ip = QString::fromLatin1(c.ip), .port = c.port, .protocol = Protocol::tcp});
        EXPECT_EQ(device.isValidAddress(), c.valid) << c.ip << ":" << c.port;
        EXPECT_EQ(device.address(), QString::fromLatin1(c.ip) + QLatin1Char(':') + QString::number(c.port));
    }
    // Binding the temporary to a const reference keeps it alive to the end of the test, even
    // through the base type.
    const ITouchDevice& asInterface = TouchDevice({.ip = QStringLiteral("192.168.1.20")});
    EXPECT_EQ(asInterface.address(), QStringLiteral("192.168.1.20:23"));
}

TEST(TouchDeviceTest, WritesEveryKeyInItsOrderAndReadsBackEqual)
{
    // The written order is part of the format and differs from the order of the fields in
    // fullDevice, where username comes before telnetMode.
    const std::vector<std::string> order{"name", "uuid", "category", "ip", "port", "protocol", "telnetMode", "telnetEchoMode", "unSuccessfulEcho",
        "successfulEcho", "telnetUserNameMap", "telnetPasswordMap", "commandFormat", "presetCommands", "username", "password", "survivalInterval",
        "activateCommands"};
    for (const Protocol protocol : enumValues<Protocol>()) {
        const TouchDevice device = fullDevice(protocol);
        const Json json = device.toJson();
        EXPECT_EQ(keysOf(json), order);
        EXPECT_EQ(json["protocol"], enumName(protocol).toStdString());
        EXPECT_EQ(json["category"], "dorP3");
        EXPECT_EQ(json["port"], 4001);
        EXPECT_EQ(keysOf(json["presetCommands"]), (std::vector<std::string>{"Power On", "Input", "Off"}));

        // Through text, as a file carries it.
        const TouchDevice read = TouchDevice::fromJson(JsonText::parse(JsonText::dump(json)));
        EXPECT_EQ(read, device);
        // Equality of devices ignores the order of map entries, so the key lists have to be
        // compared separately.
        EXPECT_EQ(read.presetCommands.keys(), device.presetCommands.keys());
        EXPECT_EQ(read.telnetUserNameMap.keys(), device.telnetUserNameMap.keys());
        EXPECT_EQ(read.toJson(), json);
    }
    // Nothing is left out for being empty: an empty map is written as an object and an unset port
    // as -1.
    const Json empty = TouchDevice({.protocol = Protocol::udp}).toJson();
    EXPECT_EQ(keysOf(empty), order);
    EXPECT_TRUE(empty["presetCommands"].is_object());
    EXPECT_EQ(empty["port"], -1);
}

TEST(TouchDeviceTest, MissingOrNullKeysKeepTheirDefaults)
{
    const TouchDevice bare = TouchDevice::fromJson(JsonText::parse("{}"));
    EXPECT_EQ(bare.protocol, Protocol::telnet);
    EXPECT_EQ(bare.port, 23);
    EXPECT_FALSE(bare.uuid.isEmpty());
    EXPECT_EQ(bare.survivalInterval, 5);

    // The port depends on the protocol that was read: with no port in the JSON, tcp gives -1 where
    // the bare object above gave 23.
    const TouchDevice tcp = TouchDevice::fromJson(JsonText::parse(R"({"protocol": "tcp"})"));
    EXPECT_EQ(tcp.port, -1);
    const TouchDevice explicitTelnet = TouchDevice::fromJson(JsonText::parse(R"({"port": -1, "protocol": "telnet"})"));
    EXPECT_EQ(explicitTelnet.port, 23);

    // A null counts as a missing key, so the port ends at 23 through the telnet default. The uuid
    // is taken as it stands, with no demand that it look like one.
    const TouchDevice nulls = TouchDevice::fromJson(JsonText::parse(
        R"({"name": null, "uuid": "u-1", "category": null, "port": null, "protocol": null, "presetCommands": null,
            "survivalInterval": null, "telnetMode": null, "telnetEchoMode": null, "commandFormat": null})"));
    EXPECT_EQ(nulls.uuid, QStringLiteral("u-1"));
    EXPECT_EQ(nulls.port, 23);
    EXPECT_EQ(nulls.category, DeviceCategory::other);
    EXPECT_EQ(nulls.commandFormat, CommandFormat::ascii);
    EXPECT_TRUE(nulls.presetCommands.isEmpty());
    EXPECT_EQ(nulls.survivalInterval, 5);
}

TEST(TouchDeviceTest, BadValuesFailNamingTheKey)
{
    struct Case {
        const char* json;
        const char* message;
    };
    // Enum names are matched with their case, and 23.0 is refused although it is whole. 4294967319
    // is 2^32 + 23, which would pass as port 23 if cut to 32 bits. A null inside a map is an
    // error, unlike a null in place of the map.
    const Case cases[] = {
        {R"({"category": "projector"})", "\"devices.d1.category\": DeviceCategory has no value named `projector`."},
        {R"({"category": "Other"})", "\"devices.d1.category\""},
        {R"({"protocol": "TCP"})", "\"devices.d1.protocol\": Protocol has no value named `TCP`."},
        {R"({"commandFormat": "HEX"})", "\"devices.d1.commandFormat\""},
        {R"({"telnetMode": "none"})", "\"devices.d1.telnetMode\""},
        {R"({"telnetEchoMode": 0})", "\"devices.d1.telnetEchoMode\": must be a text"},
        {R"({"port": 1.5})", "\"devices.d1.port\": must be an integer"},
        {R"({"port": 23.0})", "\"devices.d1.port\": must be an integer"},
        {R"({"port": 4294967319})", "\"devices.d1.port\": must be an integer"},
        {R"({"port": "23"})", "\"devices.d1.port\": must be an integer"},
        {R"({"survivalInterval": 5.0})", "\"devices.d1.survivalInterval\""},
        {R"({"name": 5})", "\"devices.d1.name\": must be a text"},
        {R"({"uuid": {}})", "\"devices.d1.uuid\": must be a text"},
        {R"({"presetCommands": ["on"]})", "\"devices.d1.presetCommands\": must be an object"},
        {R"({"presetCommands": {"On": 1}})", "\"devices.d1.presetCommands\": must hold texts only, not number under `On`."},
        {R"({"telnetPasswordMap": {"Password:": null}})", "\"devices.d1.telnetPasswordMap\": must hold texts only"},
        {R"([])", "\"devices.d1\": must be an object"},
    };
    for (const Case& c : cases) {
        // The second argument of fromJson is the path put before each key, so an error tells which
        // device is at fault. For a top-level array there is no key, and the path stands alone.
        EXPECT_THAT(jsonErrorOf([&] { TouchDevice::fromJson(JsonText::parse(c.json), QStringLiteral("devices.d1")); }), HasSubstr(c.message))
            << c.json;
    }
    // Parsing and reading both happen inside the assertion, so the 300 nested arrays may be
    // refused by either, as long as the error is a JsonReadError.
    const QByteArray deep = "{\"name\": " + QByteArray(300, '[') + QByteArray(300, ']') + "}";
    EXPECT_THROW(TouchDevice::fromJson(JsonText::parse(deep)), JsonReadError);
}

TEST(TouchDeviceTest, EqualityIgnoresMapOrderButNotUuid)
{
    const TouchDevice device = fullDevice(Protocol::tcp);
    // Plain assignment keeps the uuid, unlike copy(), so only the order of the entries differs
    // here.
    TouchDevice reordered = device;
    reordered.presetCommands = texts({{"Off", "FF"}, {"Power On", "0D 0A"}, {"Input", "AA 01"}});
    reordered.telnetUserNameMap = texts({{"user:", "root"}, {"login:", "admin"}});
    EXPECT_EQ(reordered, device);

    TouchDevice changedValue = device;
    changedValue.presetCommands.insert(QStringLiteral("Off"), QStringLiteral("FE"));
    EXPECT_NE(changedValue, device);
    TouchDevice changedPort = device;
    changedPort.port = 4002;
    EXPECT_NE(changedPort, device);
    // The same three entries are all present, but two have moved from the user name map to the
    // password map. A comparison that ran the maps together would miss this.
    TouchDevice movedEntry = device;
    movedEntry.telnetUserNameMap = TouchDevice().telnetUserNameMap;
    movedEntry.telnetPasswordMap = texts({{"login:", "admin"}, {"user:", "root"}, {"Password:", "secret"}});
    EXPECT_NE(movedEntry, device);
}

TEST(TouchDeviceTest, CopyDiffersOnlyInUuid)
{
    const TouchDevice device = fullDevice(Protocol::telnet);
    const TouchDevice copy = device.copy();
    EXPECT_NE(copy.uuid, device.uuid);
    EXPECT_NE(copy, device);
    // Putting the original uuid back leaves equality to prove that copy() carried over every other
    // compared field.
    TouchDevice sameId = copy;
    sameId.uuid = device.uuid;
    EXPECT_EQ(sameId, device);
    EXPECT_EQ(copy.presetCommands.keys(), device.presetCommands.keys());
}

} // namespace
} // namespace panel
