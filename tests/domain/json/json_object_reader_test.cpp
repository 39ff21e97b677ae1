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
    const Json json = parsed(R"({"port": 23, "name": "TV", "on": true, "position": 0.5, "icon": [0, 128, 255],
                                "color": 4294967295, "gone": null})");
    const JsonObjectReader r(json);
    EXPECT_EQ(r.intOr("port", -1, {-1, 65535}), 23);
    EXPECT_EQ(r.stringOr("name", {}), QStringLiteral("TV"));
    EXPECT_TRUE(r.boolOr("on", false));
    EXPECT_DOUBLE_EQ(r.floatOr("position", 1.0), 0.5);
    EXPECT_EQ(r.optionalBytes("icon"), QByteArray("\x00\x80\xff", 3));
    EXPECT_EQ(r.optionalColor("color"), 0xFFFFFFFFu);
    EXPECT_FALSE(r.has("gone"));
    EXPECT_EQ(r.intOr("gone", 7), 7);
    EXPECT_EQ(r.optionalString("gone"), std::nullopt);
    EXPECT_EQ(r.intOr("absent", 9), 9);
}

TEST(JsonObjectReaderTest, BadValuesFailNamingTheKey)
{
    struct Case {
        const char* text;
        std::function<void(const JsonObjectReader&)> read;
        const char* message;
    };
    const Case cases[] = {
        {R"({"port": 1.5})", [](auto& r) { r.intOr("port", 0); }, "\"port\": must be an integer"},
        {R"({"port": 2.0})", [](auto& r) { r.intOr("port", 0); }, "\"port\": must be an integer"},
        {R"({"port": 4294967319})",
            [](auto& r) {
                r.intOr("port", 0, {-1, 65535});
            },
            "\"port\": must be an integer from -1 to 65535"},
        {R"({"port": 18446744073709551615})", [](auto& r) { r.intOr("port", 0); }, "\"port\""},
        {R"({"port": "23"})", [](auto& r) { r.intOr("port", 0); }, "\"port\": must be an integer"},
        {R"({"width": 94})", [](auto& r) { r.floatOr("width", 0); }, "\"width\": must be a decimal number"},
        {R"({"icon": [1, 300]})", [](auto& r) { r.optionalBytes("icon"); }, "\"icon\": must hold integers from 0 to 255"},
        {R"({"icon": [1, -1]})", [](auto& r) { r.optionalBytes("icon"); }, "\"icon\""},
        {R"({"icon": [1.0]})", [](auto& r) { r.optionalBytes("icon"); }, "\"icon\""},
        {R"({"color": 4294967296})", [](auto& r) { r.optionalColor("color"); }, "\"color\""},
        {R"({"color": -1})", [](auto& r) { r.optionalColor("color"); }, "\"color\""},
        {R"({"name": 5})", [](auto& r) { r.stringOr("name", {}); }, "\"name\": must be a text"},
        {R"({"on": 1})", [](auto& r) { r.boolOr("on", false); }, "\"on\": must be true or false"},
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
    EXPECT_THAT(jsonErrorOf([&] { reader.intOr("port", 0); }), HasSubstr("\"devices.abc.port\""));
    EXPECT_THAT(jsonErrorOf([] { JsonObjectReader(Json::array(), QStringLiteral("theme")); }), HasSubstr("\"theme\": must be an object"));
}

TEST(JsonObjectReaderTest, StringMapsKeepTheirOrderBothWays)
{
    const Json json = parsed(R"({"commands": {"z": "1", "a": "2", "m": ""}, "bad": {"k": 1}, "none": null})");
    const JsonObjectReader r(json);
    const auto map = r.optionalStringMap("commands");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->keys(), (QStringList{QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("m")}));
    EXPECT_EQ(*map->find(QStringLiteral("a")), QStringLiteral("2"));
    EXPECT_EQ(JsonText::dump(toJson(*map)), QByteArray(R"({"z":"1","a":"2","m":""})"));
    EXPECT_EQ(r.optionalStringMap("none"), std::nullopt);
    EXPECT_THAT(jsonErrorOf([&] { r.optionalStringMap("bad"); }), HasSubstr("\"bad\": must hold texts only, not number under `k`."));
    EXPECT_EQ(JsonText::dump(toJson(OrderedMap<QString>())), QByteArray("{}"));
}

TEST(JsonTextTest, ParseCapsNestingAndRefusesMalformedText)
{
    const QByteArray deep = QByteArray(200, '[') + QByteArray(200, ']');
    EXPECT_THAT(jsonErrorOf([&] { JsonText::parse(deep); }), HasSubstr("nested deeper than 128"));
    const QByteArray fine = QByteArray(100, '[') + QByteArray(100, ']');
    EXPECT_NO_THROW(JsonText::parse(fine));
    EXPECT_THAT(jsonErrorOf([] { JsonText::parse("{\"a\": "); }), HasSubstr("not valid JSON"));
    // Numbers beyond the range of a double are malformed text too, not another kind of failure.
    for (const char* text : {"[4e400]", "{\"a\": -1e309}"})
        EXPECT_THAT(jsonErrorOf([text] { JsonText::parse(text); }), HasSubstr("number overflow")) << text;
}

TEST(JsonTextTest, ByteListsUnderTheirKeysBecomeOneBinaryValue)
{
    const Json json = JsonText::parseWithByteLists(R"({"bytes": [0, 128, 255], "logo": [], "delayTimes": [0, 1],
        "icon": {"imageBytes": [7], "list": [[1, 2]]}})");
    EXPECT_TRUE(json["bytes"].is_binary());
    EXPECT_TRUE(json["logo"].is_binary());
    EXPECT_TRUE(json["icon"]["imageBytes"].is_binary());
    // Other keys keep their lists of numbers.
    EXPECT_EQ(json["delayTimes"], Json::parse("[0, 1]"));
    EXPECT_EQ(json["icon"]["list"], Json::parse("[[1, 2]]"));
    const JsonObjectReader r(json);
    EXPECT_EQ(r.optionalBytes("bytes"), QByteArray("\x00\x80\xff", 3));
    EXPECT_EQ(r.optionalBytes("logo"), QByteArray());
    EXPECT_EQ(JsonObjectReader(json["icon"]).optionalBytes("imageBytes"), QByteArray("\x07", 1));

    // A key written with an escape, and a text that looks like a byte list, read as the parser reads them.
    const Json tricky = JsonText::parseWithByteLists(R"({"name": "\"bytes\": [1]", "by\u0074es": [ 2 ,3 ], "logo": [4]})");
    EXPECT_EQ(tricky["name"], "\"bytes\": [1]");
    EXPECT_EQ(JsonObjectReader(tricky).optionalBytes("bytes"), QByteArray("\x02\x03", 2));
    EXPECT_EQ(JsonObjectReader(tricky).optionalBytes("logo"), QByteArray("\x04", 1));
    // A list that is not one of bytes around one that is, and a list longer than the reader's first buffer.
    const Json nested = JsonText::parseWithByteLists(R"({"bytes": [{"bytes": [5, 6]}], "logo": [7]})");
    EXPECT_TRUE(nested["bytes"].is_array());
    EXPECT_EQ(JsonObjectReader(nested["bytes"][0]).optionalBytes("bytes"), QByteArray("\x05\x06", 2));
    EXPECT_EQ(JsonObjectReader(nested).optionalBytes("logo"), QByteArray("\x07", 1));
    QByteArray longText = R"({"logo": [)";
    QByteArray longBytes;
    for (int i = 0; i < 1000; ++i) {
        longText += (i ? "," : "") + QByteArray::number(i * 7 % 256);
        longBytes += static_cast<char>(i * 7 % 256);
    }
    EXPECT_EQ(JsonObjectReader(JsonText::parseWithByteLists(longText + "]}")).optionalBytes("logo"), longBytes);
    EXPECT_THAT(jsonErrorOf([] { JsonText::parseWithByteLists(R"({"bytes": [01]})"); }), HasSubstr("not valid JSON"));
    EXPECT_THAT(jsonErrorOf([] { JsonText::parseWithByteLists(R"({"bytes": [1,]})"); }), HasSubstr("not valid JSON"));
}

TEST(JsonTextTest, ByteListsHoldingAnythingElseFailAsWithoutThem)
{
    // The list stays a list, so its reader refuses it by name as before.
    for (const char* text : {R"({"bytes": [1, 256]})", R"({"bytes": [1, -1]})", R"({"bytes": [1, 2.0]})", R"({"bytes": [1, "2"]})",
             R"({"bytes": [1, null]})", R"({"bytes": [1, [2]]})", R"({"bytes": [{"a": 1}]})", R"({"bytes": 5})"}) {
        const auto read
            = [](const Json& json) { return jsonErrorOf([&] { JsonObjectReader(json, QStringLiteral("icon")).optionalBytes("bytes"); }); };
        const std::string error = read(JsonText::parse(text));
        EXPECT_THAT(error, HasSubstr("\"icon.bytes\": must")) << text;
        EXPECT_EQ(read(JsonText::parseWithByteLists(text)), error) << text;
    }
    const QByteArray deep = "{\"bytes\":" + QByteArray(130, '[') + QByteArray(130, ']') + "}";
    EXPECT_THAT(jsonErrorOf([&] { JsonText::parseWithByteLists(deep); }), HasSubstr("nested deeper than 128"));
    EXPECT_THAT(jsonErrorOf([] { JsonText::parseWithByteLists("{\"bytes\": [1, 2"); }), HasSubstr("not valid JSON"));
}

TEST(JsonTextTest, LongByteListsReadElementByElementAsShortOnes)
{
    // Long lists are read many elements at a time: an odd element anywhere
    // in one, at either end or inside, reads as the plain parser reads it.
    const auto read = [](const Json& json) -> std::string {
        try {
            const std::optional<QByteArray> bytes = JsonObjectReader(json, QStringLiteral("icon")).optionalBytes("bytes");
            return bytes ? bytes->toHex().toStdString() : "none";
        } catch (const std::exception& error) {
            return error.what();
        }
    };
    const auto readText = [&read](const QByteArray& text, bool byteLists) -> std::string {
        try {
            return read(byteLists ? JsonText::parseWithByteLists(text) : JsonText::parse(text));
        } catch (const std::exception& error) {
            return error.what();
        }
    };
    for (const char* odd : {"255", "0", "256", "300", "999", "01", "00", "1000", "", "-1", "1.5", " 7", "7 ", "\n7", "\"7\"", "[7]", "null"}) {
        for (const int at : {0, 1, 6, 17, 38, 39}) {
            QByteArray text = R"({"bytes": [)";
            for (int i = 0; i < 40; ++i)
                text += (i ? "," : "") + (i == at ? QByteArray(odd) : QByteArray::number(i * 37 % 256));
            text += "]}";
            EXPECT_EQ(readText(text, true), readText(text, false)) << text.constData();
        }
    }
}

TEST(JsonTextTest, DumpIsCompactAndKeepsKeyOrder)
{
    const Json json = parsed(R"({"z": 1, "a": [1, 2], "m": "é"})");
    EXPECT_EQ(JsonText::dump(json), QByteArray("{\"z\":1,\"a\":[1,2],\"m\":\"\xc3\xa9\"}"));
    EXPECT_EQ(JsonText::dump(bytesToJson(QByteArray("\x00\xff", 2))), QByteArray("[0,255]"));
}

TEST(OrderedMapTest, KeepsFirstInsertionOrder)
{
    OrderedMap<int> map;
    map.insert(QStringLiteral("b"), 1);
    map.insert(QStringLiteral("a"), 2);
    map.insert(QStringLiteral("b"), 3);
    EXPECT_EQ(map.keys(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(*map.find(QStringLiteral("b")), 3);
    EXPECT_TRUE(map.remove(QStringLiteral("b")));
    EXPECT_EQ(map.keys(), QStringList{QStringLiteral("a")});
    EXPECT_EQ(*map.find(QStringLiteral("a")), 2);

    OrderedMap<int> x;
    x.insert(QStringLiteral("k1"), 1);
    x.insert(QStringLiteral("k2"), 2);
    OrderedMap<int> y;
    y.insert(QStringLiteral("k2"), 2);
    y.insert(QStringLiteral("k1"), 1);
    EXPECT_FALSE(x == y);
    EXPECT_TRUE(x.equalsIgnoringOrder(y));
    EXPECT_EQ(hashIgnoringOrder(x), hashIgnoringOrder(y));
    y.insert(QStringLiteral("k1"), 5);
    EXPECT_NE(hashIgnoringOrder(x), hashIgnoringOrder(y));
}

} // namespace
} // namespace panel
