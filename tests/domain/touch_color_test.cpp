/*
 * Checks a touch colour's JSON form, its equality, its text form and the errors for bad objects.
 * Presets serve as known samples: Red carries a flag and Grey does not, which covers both states
 * of the optional field. Errors are caught as text and matched on the key they name.
 */
#include "panel_app/domain/color_preset.h"
#include "panel_app/domain/touch_color.h"

#include "domain/json_test_helpers.h"

#include <gmock/gmock.h>

namespace panel {
namespace {

using test::jsonErrorOf;
using test::parsedJson;
using testing::HasSubstr;

TEST(TouchColorTest, WritesItsKeysInOrderAndReadsThemBack)
{
    // Red's value is 0xFFE13B00, or 4292950784, which is above the signed 32-bit maximum, so it
    // must be written as an unsigned number.
    const TouchColor red = *ColorPreset::find(QStringLiteral("Red"));
    EXPECT_EQ(JsonText::dump(red.toJson()), QByteArray(R"({"name":"Red","value":4292950784,"flag":1})"));
    EXPECT_EQ(TouchColor::fromJson(red.toJson()), red);

    const TouchColor grey = *ColorPreset::find(QStringLiteral("Grey"));
    EXPECT_EQ(JsonText::dump(grey.toJson()), QByteArray(R"({"name":"Grey","value":4288585374,"flag":null})"));
    EXPECT_EQ(TouchColor::fromJson(grey.toJson()), grey);
}

TEST(TouchColorTest, AMissingFlagReadsAsNoneAndDiffersFromTheSameColourWithOne)
{
    // Name and value equal the preset's, so the flag alone makes the two unequal.
    const TouchColor read = TouchColor::fromJson(parsedJson(R"({"name": "Red", "value": 4292950784})"));
    EXPECT_EQ(read.flag, std::nullopt);
    EXPECT_NE(read, *ColorPreset::find(QStringLiteral("Red")));
}

TEST(TouchColorTest, TextFormShowsNameEightHexDigitsAndFlag)
{
    EXPECT_EQ(ColorPreset::find(QStringLiteral("Red"))->toString(), QStringLiteral("TouchColor { name: Red, value: #ffe13b00, flag: 1 }"));
    // 255 has two significant hex digits, ff, and must be padded with zeros to eight.
    const TouchColor clear = TouchColor::fromJson(parsedJson(R"({"name": "Clear", "value": 255, "flag": null})"));
    EXPECT_EQ(clear.toString(), QStringLiteral("TouchColor { name: Clear, value: #000000ff, flag: null }"));
}

TEST(TouchColorTest, BadObjectsFailNamingTheKey)
{
    struct Case {
        const char* json;
        const char* message;
    };
    for (const Case& c : {
             // Null counts as missing for a required key. 4294967296 is 2^32, one more than an
             // unsigned 32-bit value can hold.
             Case{R"({"value": 1})", R"("name": is required)"},
             Case{R"({"name": null, "value": 1})", R"("name": is required)"},
             Case{R"({"name": "X"})", R"("value": is required)"},
             Case{R"({"name": "X", "value": 1.0})", R"("value": must be an integer)"},
             Case{R"({"name": "X", "value": 4294967296})", R"("value": must be an integer)"},
             Case{R"({"name": "X", "value": -1})", R"("value": must be an integer)"},
             Case{R"({"name": "X", "value": 1, "flag": "1"})", R"("flag": must be an integer)"},
             Case{R"({"name": 5, "value": 1})", R"("name": must be a text)"},
         }) {
        EXPECT_THAT(jsonErrorOf([&] { TouchColor::fromJson(parsedJson(c.json)); }), HasSubstr(c.message)) << c.json;
    }
    // The second argument names the object itself, so an error about the whole value can still say
    // where it was.
    EXPECT_THAT(jsonErrorOf([] { TouchColor::fromJson(parsedJson("[]"), QStringLiteral("color")); }), HasSubstr(R"("color": must be an object)"));
}

} // namespace
} // namespace panel
