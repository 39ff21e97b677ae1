/*
 * Checks the colour theme: its JSON form, its equality, its required keys and the program-wide
 * looks derived from its swatch. The green preset is the common starting point, and tests that
 * alter a theme work on a copy or a fresh JSON value. A swatch has a primary colour and ten
 * numbered shades, and the JSON holds them all side by side in one object.
 */
#include "panel_app/domain/theme_data.h"
#include "panel_app/domain/theme_preset.h"
#include "panel_app/domain/touch_defaults.h"

#include "domain/json_test_helpers.h"

#include <gmock/gmock.h>

namespace panel {
namespace {

using test::jsonErrorOf;
using testing::HasSubstr;

TEST(TouchThemeTest, GreenWritesItsSwatchAsIntegersAndReadsBackAsTheDefault)
{
    const Json json = ThemePreset::green().toJson();
    EXPECT_EQ(json["name"], "Green");
    // 4283939220 is 0xFF57B994, the value that primary and shade 500 share in this preset.
    EXPECT_EQ(json["color"]["primary"], 4283939220u);
    EXPECT_EQ(json["color"]["500"], 4283939220u);
    EXPECT_EQ(json["color"]["50"], 0xFFDAEDE5u);
    EXPECT_EQ(json["color"]["900"], 0xFF22664Cu);

    std::vector<std::string> keys;
    for (const auto& item : json["color"].items())
        keys.push_back(item.key());
    // ElementsAre checks order too, so the shades must follow their numeric order, with "primary"
    // first; sorting by text would put "100" before "50".
    EXPECT_THAT(keys, testing::ElementsAre("primary", "50", "100", "200", "300", "400", "500", "600", "700", "800", "900"));

    EXPECT_EQ(TouchTheme::fromJson(JsonText::parse(JsonText::dump(json))), TouchDefaults::theme());
}

TEST(TouchThemeTest, EqualByNameAndWholeSwatch)
{
    const TouchTheme green = ThemePreset::green();
    TouchTheme renamed = green.copy();
    EXPECT_EQ(renamed, green);
    renamed.name = QStringLiteral("Mint");
    EXPECT_NE(renamed, green);

    TouchTheme reshaded = green.copy();
    // Changing a single shade is enough to make two themes differ, even with the same name and
    // primary colour.
    reshaded.color.shades.back() = 0xFF000000;
    EXPECT_NE(reshaded, green);
    EXPECT_EQ(ThemePreset::green(), green) << "a copy changed the preset";
}

TEST(TouchThemeTest, EverySwatchKeyIsRequired)
{
    for (const char* key : {"primary", "50", "100", "200", "300", "400", "500", "600", "700", "800", "900"}) {
        // A fresh object per round keeps one nulled key from hiding the next. Null is reported as
        // missing, not as a wrong type.
        Json json = ThemePreset::green().toJson();
        json["color"][key] = nullptr;
        EXPECT_THAT(jsonErrorOf([&] { TouchTheme::fromJson(json); }),
            HasSubstr(QStringLiteral("\"color.%1\": is required").arg(QLatin1String(key)).toStdString()));
    }
    Json noName = ThemePreset::green().toJson();
    noName.erase("name");
    EXPECT_THAT(jsonErrorOf([&] { TouchTheme::fromJson(noName); }), HasSubstr(R"("name": is required)"));
    Json noColor = ThemePreset::green().toJson();
    noColor["color"] = "green";
    EXPECT_THAT(jsonErrorOf([&] { TouchTheme::fromJson(noColor, QStringLiteral("theme")); }), HasSubstr(R"("theme.color": must be an object)"));
}

TEST(TouchThemeTest, ThemeDataTakesShade500AndTheProgramsFixedLooks)
{
    TouchTheme theme = ThemePreset::green();
    theme.color.primary = 0xFF000001; // the program's colour follows shade 500, not "primary"
    const ThemeData data = makeThemeData(theme.color);
    EXPECT_EQ(data.fontFamily, QStringLiteral("Segoe UI"));
    EXPECT_EQ(data.primarySwatch, theme.color);
    EXPECT_EQ(data.primaryColor, 0xFF57B994u);
    EXPECT_EQ(data.scaffoldBackgroundColor, 0xFF1A1A1Au);
    EXPECT_EQ(data.splashColor, 0x1AFFFFFFu);
    EXPECT_EQ(data.highlightColor, 0x1AFFFFFFu);
    EXPECT_EQ(data.hoverColor, 0x1AFFFFFFu);
    // A shade number that is not stored gives nothing; no value is worked out between 50 and 100.
    EXPECT_EQ(theme.color.shade(75), std::nullopt);
}

} // namespace
} // namespace panel
