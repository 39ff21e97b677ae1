/*
 * Checks the names by which enum values are stored, and the readers that turn those names back
 * into values. Generic helpers walk an enum through its value list and test name, index and JSON
 * forms in both directions. The last test covers four readers with rules of their own for missing,
 * empty or unknown texts, which makes them differ from the strict general reader.
 */
#include "panel_app/domain/json/json_enum.h"
#include "panel_app/domain/value/command_format.h"
#include "panel_app/domain/value/device_category.h"
#include "panel_app/domain/value/device_telnet_echo_mode.h"
#include "panel_app/domain/value/device_telnet_mode.h"
#include "panel_app/domain/value/ip_mode.h"
#include "panel_app/domain/value/layout_element_tap_type.h"
#include "panel_app/domain/value/protocol.h"
#include "panel_app/domain/value/set_only_touch_button_mode.h"
#include "panel_app/domain/value/touch_button_role.h"
#include "panel_app/domain/value/touch_button_shape.h"
#include "panel_app/domain/value/touch_button_type.h"
#include "panel_app/domain/value/touch_layout_position_type.h"
#include "panel_app/domain/value/touch_layout_type.h"

#include "domain/json_test_helpers.h"

#include <gmock/gmock.h>

namespace panel {
namespace {

using test::jsonErrorOf;
using testing::HasSubstr;

// Collects the names in declaration order, so a comparison with a fixed list catches a renamed,
// moved, added or removed value.
template<NamedEnum E>
QStringList namesOf()
{
    QStringList names;
    for (const E value : enumValues<E>())
        names << enumName(value);
    return names;
}

// Takes each value through three round trips: name, index and a JSON key. A duplicate name or
// index would bring back the wrong value for one of the pair.
template<NamedEnum E>
void expectRoundTrip()
{
    for (const E value : enumValues<E>()) {
        EXPECT_EQ(enumFromName<E>(enumName(value)), value);
        EXPECT_EQ(enumFromIndex<E>(enumIndex(value)), value);
        const Json json{{"key", toJson(value)}};
        EXPECT_EQ(readEnum<E>(JsonObjectReader(json), "key"), value);
    }
    // Indexes run from 0 to count - 1. One step beyond either end must give nothing rather than an
    // invalid enum value.
    EXPECT_EQ(enumFromIndex<E>(-1), std::nullopt);
    EXPECT_EQ(enumFromIndex<E>(static_cast<int>(enumCount<E>())), std::nullopt);
}

// Splits on single spaces, which works because none of the stored names contains one.
QStringList split(const char* names)
{
    return QString::fromLatin1(names).split(QLatin1Char(' '));
}

TEST(EnumNamesTest, ValuesInDeclarationOrderWithTheirStoredNames)
{
    // These names are what JSON holds, so a change to one of them would stop existing data from
    // being read.
    EXPECT_EQ(namesOf<TouchButtonType>(), split("setOnly getOnly setAndGet source sink sourceAndSink matrix allInOne"));
    EXPECT_EQ(namesOf<TouchButtonShape>(), split("entire leftPart rightPart"));
    EXPECT_EQ(namesOf<TouchButtonRole>(), split("source sink"));
    EXPECT_EQ(namesOf<SetOnlyTouchButtonMode>(), split("normal pressAndRelease"));
    EXPECT_EQ(namesOf<CommandFormat>(), split("ascii hex"));
    EXPECT_EQ(namesOf<DeviceCategory>(), split("other kelM1 kelM2 kelM3 dorP1 dorP2 dorP3 dorP4 matrix"));
    EXPECT_EQ(namesOf<IpMode>(), split("unaltered dhcp static"));
    EXPECT_EQ(namesOf<Protocol>(), split("telnet tcp udp"));
    EXPECT_EQ(namesOf<DeviceTelnetMode>(), split("normal custom echo"));
    EXPECT_EQ(namesOf<DeviceTelnetEchoMode>(), split("accept ignore"));
    EXPECT_EQ(namesOf<TouchLayoutType>(), split("uniform2x2 uniform3x3 uniform3x4 specific4x3 specific2xN"));
    EXPECT_EQ(namesOf<TouchLayoutPositionType>(), split("normal matrix"));
    EXPECT_EQ(namesOf<LayoutElementTapType>(), split("action add edit delete copy paste transform release"));

    // The eighth value has index 7, as counting starts at 0. Inserting a value earlier in the list
    // would shift it.
    EXPECT_EQ(enumIndex(TouchButtonType::allInOne), 7);
    EXPECT_EQ(enumIndex(LayoutElementTapType::release), 7);
    EXPECT_EQ(enumText(TouchButtonType::setOnly), QStringLiteral("TouchButtonType.setOnly"));
    EXPECT_EQ(enumText(Protocol::udp), QStringLiteral("Protocol.udp"));
    // The trailing underscore exists because static is a C++ keyword; it must not reach the stored
    // name or this text.
    EXPECT_EQ(enumText(IpMode::static_), QStringLiteral("IpMode.static"));
}

TEST(EnumNamesTest, EveryValueReadsBackFromItsNameAndIndex)
{
    expectRoundTrip<TouchButtonType>();
    expectRoundTrip<TouchButtonShape>();
    expectRoundTrip<TouchButtonRole>();
    expectRoundTrip<SetOnlyTouchButtonMode>();
    expectRoundTrip<CommandFormat>();
    expectRoundTrip<DeviceCategory>();
    expectRoundTrip<IpMode>();
    expectRoundTrip<Protocol>();
    expectRoundTrip<DeviceTelnetMode>();
    expectRoundTrip<DeviceTelnetEchoMode>();
    expectRoundTrip<TouchLayoutType>();
    expectRoundTrip<TouchLayoutPositionType>();
    expectRoundTrip<LayoutElementTapType>();
}

TEST(EnumNamesTest, NamesCompareWholeAndWithCase)
{
    // Matching is exact: other case, a trailing space, a mere prefix and an empty text all fail to
    // find a value.
    EXPECT_EQ(enumFromName<IpMode>(QStringLiteral("DHCP")), std::nullopt);
    EXPECT_EQ(enumFromName<Protocol>(QStringLiteral("tcp ")), std::nullopt);
    EXPECT_EQ(enumFromName<Protocol>(QStringLiteral("tc")), std::nullopt);
    EXPECT_EQ(enumFromName<Protocol>(QString()), std::nullopt);

    const Json json = JsonText::parse(R"({"mode": "DHCP", "protocol": 1, "category": null})");
    // The reader's prefix becomes the front of the path in its errors, here "network.mode".
    const JsonObjectReader r(json, QStringLiteral("network"));
    EXPECT_THAT(jsonErrorOf([&] { readEnum<IpMode>(r, "mode"); }), HasSubstr("\"network.mode\": IpMode has no value named `DHCP`."));
    EXPECT_THAT(jsonErrorOf([&] { readEnum<Protocol>(r, "protocol"); }), HasSubstr("\"network.protocol\": must be a text"));
    // The fallback is used for a null value and, in the next line, for a missing key.
    EXPECT_EQ(readEnumOr(r, "category", DeviceCategory::other), DeviceCategory::other);
    EXPECT_EQ(readEnumOr(r, "absent", IpMode::unaltered), IpMode::unaltered);
}

TEST(EnumNamesTest, ReadersWithTheirOwnRulesForMissingAndUnknownTexts)
{
    // Each row pairs a JSON text with the reader to run on it, so four readers can share a single
    // loop.
    struct Case {
        const char* json;
        std::function<QString(const JsonObjectReader&)> read;
        const char* expected; // the value name, "none", or part of the error
    };
    // This reader returns an optional, so an empty result is turned into the word "none" to fit
    // the table.
    const auto type = [](const JsonObjectReader& r) {
        const auto value = readStoredButtonType(r);
        return value ? enumName(*value) : QStringLiteral("none");
    };
    const auto shape = [](const JsonObjectReader& r) { return enumName(readTouchButtonShape(r)); };
    const auto mode = [](const JsonObjectReader& r) { return enumName(readSetOnlyTouchButtonMode(r)); };
    const auto position = [](const JsonObjectReader& r) { return enumName(readTouchLayoutPositionType(r)); };
    // The button type reader gives nothing for a missing or null type and for the known names
    // "sourceAndSink" and "matrix", but fails on unknown ones. The shape reader takes missing,
    // null or empty as "entire" and fails on unknown names. The mode reader takes those three and
    // "normal" as normal, and the other inputs listed, even 1 or false, as pressAndRelease. The
    // position reader answers matrix for that exact text and normal for the rest, without an
    // error.
    const Case cases[] = {
        {R"({"type": "setOnly"})", type, "setOnly"},
        {R"({"type": "allInOne"})", type, "allInOne"},
        {R"({})", type, "none"},
        {R"({"type": null})", type, "none"},
        {R"({"type": "sourceAndSink"})", type, "none"},
        {R"({"type": "matrix"})", type, "none"},
        {R"({"type": "setonly"})", type, "\"type\": TouchButtonType has no value named `setonly`."},
        {R"({"type": 0})", type, "\"type\": must be a text"},
        {R"({"shape": ""})", shape, "entire"},
        {R"({})", shape, "entire"},
        {R"({"shape": null})", shape, "entire"},
        {R"({"shape": "rightPart"})", shape, "rightPart"},
        {R"({"shape": "Entire"})", shape, "\"shape\": TouchButtonShape has no value named `Entire`."},
        {R"({})", mode, "normal"},
        {R"({"mode": ""})", mode, "normal"},
        {R"({"mode": "normal"})", mode, "normal"},
        {R"({"mode": "pressAndRelease"})", mode, "pressAndRelease"},
        {R"({"mode": "pressandrelease"})", mode, "pressAndRelease"},
        {R"({"mode": "x"})", mode, "pressAndRelease"},
        {R"({"mode": "Normal"})", mode, "pressAndRelease"},
        {R"({"mode": 1})", mode, "pressAndRelease"},
        {R"({"mode": false})", mode, "pressAndRelease"},
        {R"({"mode": null})", mode, "normal"},
        {R"({"type": "matrix"})", position, "matrix"},
        {R"({"type": "grid"})", position, "normal"},
        {R"({"type": "Matrix"})", position, "normal"},
        {R"({})", position, "normal"},
        {R"({"type": []})", position, "normal"},
        {R"({"type": 1})", position, "normal"},
        {R"({"type": {"matrix": true}})", position, "normal"},
    };
    for (const Case& c : cases) {
        const Json json = JsonText::parse(c.json);
        const JsonObjectReader reader(json);
        // The first call serves to catch an error. When there is none, the reader runs a second
        // time for its value, so it must not change the JSON.
        std::string result = jsonErrorOf([&] { c.read(reader); });
        if (result == "no error")
            result = c.read(reader).toStdString();
        // One substring check serves both outcomes: a value's name or a part of an error message.
        EXPECT_THAT(result, HasSubstr(c.expected)) << c.json;
    }
}

} // namespace
} // namespace panel
