/*
 * Exercises the typed reading of JSON objects and the ordered map that string maps are read into.
 * Each reader method looks up one key, treats null as absent, and either returns a value or fails
 * with an error that names the key. The tests first cover good values, then a table of bad ones,
 * then the path put before the key. The map tests at the end show what order means for inserting,
 * removing and comparing.
 */
#include "panel_app/domain/json/json_object_reader.h"
#include "panel_app/domain/ordered_map.h"

#include "domain/json_test_helpers.h"

#include <gmock/gmock.h>

namespace panel {
namespace {

using test::jsonErrorOf;
using testing::HasSubstr;

Json parsed(const char* text)
{
    return JsonText::parse(QByteArray(text));
}

TEST(JsonObjectReaderTest, ReadsValuesAndTreatsNullAsMissing)
{
    // The color is the largest unsigned 32-bit value, which a signed 32-bit integer could not
    // hold.
    const Json json = parsed(R"({"port": 23, "name": "TV", "position": 0.5, "icon": [0, 128, 255],
                                "color": 4294967295, "gone": null})");
    const JsonObjectReader r(json);
    EXPECT_EQ(r.intOr("port", -1, {-1, 65535}), 23);
    EXPECT_EQ(r.stringOr("name", {}), QStringLiteral("TV"));
    EXPECT_EQ(r.optionalFloat("position"), 0.5);
    // The length is passed because the first byte is zero, where a plain C string would end.
    EXPECT_EQ(r.optionalBytes("icon"), QByteArray("\x00\x80\xff", 3));
    EXPECT_EQ(r.optionalColor("color"), 0xFFFFFFFFu);
    // has() is false for a key that is there but null, and the readers below then give the
    // fallback or nullopt just as for an absent key.
    EXPECT_FALSE(r.has("gone"));
    EXPECT_EQ(r.intOr("gone", 7), 7);
    EXPECT_EQ(r.optionalString("gone"), std::nullopt);
    EXPECT_EQ(r.intOr("absent", 9), 9);
}

TEST(JsonObjectReaderTest, BadValuesFailNamingTheKey)
{
    struct Case {
        const char* text;
        // Each case brings its own call, so one table can cover readers with different arguments
        // and return types.
        std::function<void(const JsonObjectReader&)> read;
        const char* message;
    };
    // Number types are strict both ways: 2.0 is no integer, and 94 is no decimal number.
    // 18446744073709551615 is 2^64 - 1, which would turn into -1 if forced into a signed 64-bit
    // integer. The required readers also treat null as missing, so a null id fails as required and
    // not as a wrong type.
    const Case cases[] = {
        {R"({"port": 1.5})", [](auto& r) { r.intOr("port", 0); }, "\"port\": must be an integer"},
        {R"({"port": 2.0})", [](auto& r) { r.intOr("port", 0); }, "\"port\": must be an integer"},
        {R"({"port": 4294967319})",
            [](auto& r) {
                // 4294967319 is 2^32 + 23: cut to 32 bits before the range check it would become
                // 23 and pass, so the check must see the full value.
                r.intOr("port", 0, {-1, 65535});
            },
            "\"port\": must be an integer from -1 to 65535"},
        {R"({"port": 18446744073709551615})", [](auto& r) { r.intOr("port", 0); }, "\"port\""},
        {R"({"port": "23"})", [](auto& r) { r.intOr("port", 0); }, "\"port\": must be an integer"},
        {R"({"delays": [1, "2"]})", [](auto& r) { r.optionalIntList("delays"); }, "\"delays[1]\": must be an integer from"},
        {R"({"delays": [3, 70000]})",
            [](auto& r) {
                // The error gives the place in the list, counted from zero, so 70000 is reported
                // at delays[1].
                r.optionalIntList("delays", {0, 65535});
            },
            "\"delays[1]\": must be an integer from 0 to 65535, not 70000."},
        {R"({"width": 94})", [](auto& r) { r.optionalFloat("width"); }, "\"width\": must be a decimal number"},
        {R"({"icon": [1, 300]})", [](auto& r) { r.optionalBytes("icon"); }, "\"icon\": must hold integers from 0 to 255"},
        {R"({"icon": [1, -1]})", [](auto& r) { r.optionalBytes("icon"); }, "\"icon\""},
        {R"({"icon": [1.0]})", [](auto& r) { r.optionalBytes("icon"); }, "\"icon\""},
        {R"({"color": 4294967296})", [](auto& r) { r.optionalColor("color"); }, "\"color\""},
        {R"({"color": -1})", [](auto& r) { r.optionalColor("color"); }, "\"color\""},
        {R"({"name": 5})", [](auto& r) { r.stringOr("name", {}); }, "\"name\": must be a text"},
        {R"({"id": null})", [](auto& r) { r.requiredString("id"); }, "\"id\": is required."},
        {R"({})", [](auto& r) { r.requiredInt("port"); }, "\"port\": is required."},
        {R"({"tab": []})", [](auto& r) { r.optionalObject("tab"); }, "\"tab\": must be an object"},
        {R"({"mode": "sideways"})",
            [](auto& r) { r.template optionalEnum<int>("mode", [](const QString& n) { return n == "up" ? std::optional(1) : std::nullopt; }); },
            "\"mode\": unknown name `sideways`."},
    };
    for (const Case& c : cases) {
        const Json json = parsed(c.text);
        const JsonObjectReader reader(json);
        EXPECT_THAT(jsonErrorOf([&] { c.read(reader); }), HasSubstr(c.message)) << c.text;
    }
}

TEST(JsonObjectReaderTest, ContextPrefixesTheKey)
{
    const Json json = parsed(R"({"port": true})");
    const JsonObjectReader reader(json, QStringLiteral("devices.abc"));
    // The context and the key are joined with a dot, which lets nested readers report a full path.
    EXPECT_THAT(jsonErrorOf([&] { reader.intOr("port", 0); }), HasSubstr("\"devices.abc.port\""));
    // The constructor itself refuses anything but an object, so no key is involved and the context
    // is named alone.
    EXPECT_THAT(jsonErrorOf([] { JsonObjectReader(Json::array(), QStringLiteral("theme")); }), HasSubstr("\"theme\": must be an object"));
}

TEST(JsonObjectReaderTest, StringMapsKeepTheirOrderBothWays)
{
    const Json json = parsed(R"({"commands": {"z": "1", "a": "2", "m": ""}, "bad": {"k": 1}, "none": null})");
    const JsonObjectReader r(json);
    const auto map = r.optionalStringMap("commands");
    ASSERT_TRUE(map);
    // The keys z, a, m are unsorted on purpose: both reading and writing must keep them as they
    // came.
    EXPECT_EQ(map->keys(), (QStringList{QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("m")}));
    EXPECT_EQ(*map->find(QStringLiteral("a")), QStringLiteral("2"));
    EXPECT_EQ(JsonText::dump(toJson(*map)), QByteArray(R"({"z":"1","a":"2","m":""})"));
    EXPECT_EQ(r.optionalStringMap("none"), std::nullopt);
    // The error for a map names the outer key, the type found and the inner key that holds it.
    EXPECT_THAT(jsonErrorOf([&] { r.optionalStringMap("bad"); }), HasSubstr("\"bad\": must hold texts only, not number under `k`."));
    // An empty map is still written as an object, while a null one above reads as nullopt, so the
    // two stay distinct.
    EXPECT_EQ(JsonText::dump(toJson(OrderedMap<QString>())), QByteArray("{}"));
}

TEST(OrderedMapTest, KeepsFirstInsertionOrder)
{
    OrderedMap<int> map;
    map.insert(QStringLiteral("b"), 1);
    map.insert(QStringLiteral("a"), 2);
    // Inserting under an existing key replaces the value but not the place: b stays first and now
    // holds 3.
    map.insert(QStringLiteral("b"), 3);
    EXPECT_EQ(map.keys(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(*map.find(QStringLiteral("b")), 3);
    EXPECT_TRUE(map.remove(QStringLiteral("b")));
    EXPECT_EQ(map.keys(), QStringList{QStringLiteral("a")});
    // Removing b moves a from second to first place, and looking it up must still find its value.
    EXPECT_EQ(*map.find(QStringLiteral("a")), 2);

    OrderedMap<int> x;
    x.insert(QStringLiteral("k1"), 1);
    x.insert(QStringLiteral("k2"), 2);
    OrderedMap<int> y;
    y.insert(QStringLiteral("k2"), 2);
    y.insert(QStringLiteral("k1"), 1);
    // Plain == takes order into account, so a type whose equality should not depend on it has to
    // call equalsIgnoringOrder.
    EXPECT_FALSE(x == y);
    EXPECT_TRUE(x.equalsIgnoringOrder(y));
}

} // namespace
} // namespace panel
