/*
 * Pins the built-in colours, themes and icon tables to literal values, then checks how images and
 * icons are loaded from the assets. Loading is state shared by the whole process: the first
 * successful load fills the default images and the icon presets, and later loads change nothing.
 * The tests that need the presets therefore call load themselves and ignore whether it did any
 * work, while the test of a failing load can only run before any of them has succeeded. The last
 * test checks that callers cannot alter the shared presets through what they were handed.
 */
#include "panel_app/domain/color_preset.h"
#include "panel_app/domain/icon_preset.h"
#include "panel_app/domain/preset_assets.h"
#include "panel_app/domain/theme_preset.h"
#include "panel_app/domain/touch_background.h"
#include "panel_app/domain/touch_defaults.h"

#include <gmock/gmock.h>

#include <stdexcept>

namespace panel {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Needs only a range to loop over, so it serves both the QList of themes and the span of icon
// entries; `nameOf` turns one entry into the text to collect.
template<typename List, typename Field>
QStringList namesOf(const List& list, Field nameOf)
{
    QStringList names;
    for (const auto& entry : list)
        names << nameOf(entry);
    return names;
}

TEST(PresetsTest, TwelveColoursInPickerOrderWithTheirSideLightCodes)
{
    struct Row {
        const char* name;
        QRgb value;
        // Seven colours carry a code from 1 to 7, not in picker order; the other five must have
        // none, which differs from a code of zero.
        std::optional<int> flag;
    };
    const Row expected[] = {
        {"Red", 0xFFE13B00, 1},
        {"Yellow", 0xFFF8E71C, 6},
        {"Green", 0xFF8BC34A, 2},
        {"Cyan", 0xFF50F0F8, 4},
        {"Blue", 0xFF4A90E2, 3},
        {"Purple", 0xFFBD10E0, 5},
        {"White", 0xFFFFFFFF, 7},
        {"Grey", 0xFF9E9E9E, std::nullopt},
        {"Brown", 0xFF8D6E63, std::nullopt},
        {"Orange", 0xFFFF9800, std::nullopt},
        {"Pink", 0xFFF06292, std::nullopt},
        {"Teal", 0xFF00BFA5, std::nullopt},
    };
    const QList<TouchColor> colors = ColorPreset::all();
    // Fatal on purpose: the loop below runs to the size of `colors` and would index past
    // `expected` if there were more than twelve.
    ASSERT_EQ(colors.size(), 12);
    for (qsizetype i = 0; i < colors.size(); ++i) {
        EXPECT_EQ(colors[i], (TouchColor{QString::fromLatin1(expected[i].name), expected[i].value, expected[i].flag}));
    }
    EXPECT_EQ(ColorPreset::white(), colors[6]);
    // Lookup is by exact name: \"Red\" exists, but its lower-case form finds nothing.
    EXPECT_EQ(ColorPreset::find(QStringLiteral("red")), std::nullopt);
}

TEST(PresetsTest, EightThemesWhosePrimaryIsShade500)
{
    const QList<TouchTheme> themes = ThemePreset::all();
    EXPECT_EQ(namesOf(themes, [](const TouchTheme& t) { return t.name; }),
        (QStringList{"Red", "Blue", "Green", "Teal", "Purple", "Brown", "Tan", "White"}));
    for (const TouchTheme& theme : themes) {
        EXPECT_EQ(theme.color.primary, theme.color.shade(500)) << theme.name.toStdString();
        // Each shade must be fully opaque, so an entry written without its leading FF fails.
        for (const QRgb shade : theme.color.shades)
            EXPECT_EQ(qAlpha(shade), 255);
    }
    const TouchTheme tan = *ThemePreset::find(QStringLiteral("Tan"));
    EXPECT_EQ(tan.color.primary, 0xFFE08057u);
    // Ten shades from light to dark; the sixth, 0xFFE08057, is shade 500 and so equals the primary
    // colour checked above.
    EXPECT_THAT(tan.color.shades,
        ElementsAre(0xFFF4EDEB, 0xFFF1D4CA, 0xFFEBBAA8, 0xFFE5A287, 0xFFE28F6D, 0xFFE08057, 0xFFD67A52, 0xFFC7734E, 0xFFB86C4C, 0xFF9A624A));
    EXPECT_EQ(ThemePreset::find(QStringLiteral("White"))->color.shade(900), 0xFF3C3C3Cu);
    EXPECT_EQ(TouchDefaults::theme(), *ThemePreset::find(QStringLiteral("Green")));
}

TEST(PresetsTest, IconTablesNameAnAssetForEveryRow)
{
    // Table labels are plain character strings; they become QStrings here so that whole tables
    // compare with a QStringList, order included.
    const auto labels = [](std::span<const IconPreset::Entry> table) {
        return namesOf(table, [](const IconPreset::Entry& e) { return QString::fromLatin1(e.label); });
    };
    EXPECT_EQ(labels(IconPreset::tabIconTable()),
        (QStringList{"Control", "Settings", "Overview", "Monitor", "Shutter", "PTZ-Camera", "Video", "Speakerphone", "Share", "Input"}));
    const QStringList buttons = labels(IconPreset::buttonIconTable());
    ASSERT_EQ(buttons.size(), 40);
    EXPECT_EQ(buttons.first(), QStringLiteral("All Display"));
    EXPECT_EQ(buttons.last(), QStringLiteral("Face"));
    for (const char* label : {"USB-C", "Zoom in", "Zoom out", "Wifi", "No Wifi", "In", "Out"})
        EXPECT_TRUE(buttons.contains(QString::fromLatin1(label))) << label;
    // The file name is kept apart from the label: \"USB-C\" at index 6 maps to btn-usb-c-port.svg,
    // so it cannot be derived from the label alone.
    EXPECT_EQ(IconPreset::buttonIconAsset(IconPreset::buttonIconTable()[6]), QStringLiteral("assets/svg/btn-usb-c-port.svg"));
    EXPECT_EQ(IconPreset::tabIconAsset(IconPreset::tabIconTable()[5]), QStringLiteral("assets/svg/nav-ptz-camera.svg"));

    // Reads each asset for real, so a row whose file is not among the assets fails here with its
    // file name.
    for (const IconPreset::Entry& entry : IconPreset::tabIconTable())
        EXPECT_TRUE(Assets::read(IconPreset::tabIconAsset(entry)).has_value()) << entry.file;
    for (const IconPreset::Entry& entry : IconPreset::buttonIconTable())
        EXPECT_TRUE(Assets::read(IconPreset::buttonIconAsset(entry)).has_value()) << entry.file;
}

// Needs a process of its own (as under CTest): the presets load once per process.
TEST(PresetsTest, AMissingAssetFailsTheLoadAndKeepsNothing)
{
    if (PresetAssets::isLoaded())
        GTEST_SKIP() << "the presets were loaded earlier in this process";
    // Passes each request on to the real assets except for one path, so the load fails because of
    // that icon alone.
    const AssetReader withoutFace = [](const QString& path) -> std::optional<QByteArray> {
        if (path == QStringLiteral("assets/svg/btn-face.svg"))
            return std::nullopt;
        return Assets::read(path);
    };
    try {
        PresetAssets::load(withoutFace);
        // Reached only if load did not throw; FAIL also returns, so the checks below never run
        // against presets that did load.
        FAIL() << "loaded without an asset";
    } catch (const std::runtime_error& e) {
        // The message must name the asset that could not be read.
        EXPECT_THAT(e.what(), HasSubstr("assets/svg/btn-face.svg"));
    }
    // A failed load is all or nothing: neither the images nor the icons that could be read may
    // stay behind.
    EXPECT_FALSE(PresetAssets::isLoaded());
    EXPECT_TRUE(TouchDefaults::backgroundImageBytes().isEmpty());
    EXPECT_TRUE(TouchPresets::icons().tabIcons().isEmpty());

    // The failure must not block a later attempt: with the real assets the load goes through and
    // reports true.
    EXPECT_TRUE(PresetAssets::load());
    EXPECT_EQ(TouchPresets::icons().buttonIcons().size(), 40);
}

TEST(PresetsTest, LoadsImagesAndIconsOnceInTableOrder)
{
    // The result is ignored because an earlier test in the same process may have loaded the
    // presets already; either way they are loaded from here on.
    PresetAssets::load();
    int reads = 0;
    const AssetReader counting = [&reads](const QString& path) {
        ++reads;
        return Assets::read(path);
    };
    // A repeated load returns false and must not touch its reader, hence the count of zero.
    EXPECT_FALSE(PresetAssets::load(counting));
    EXPECT_EQ(reads, 0);

    EXPECT_EQ(TouchDefaults::logoImageBytes(), Assets::read(QStringLiteral("assets/images/logo-big.png")));
    EXPECT_EQ(TouchDefaults::backgroundImageBytes(), Assets::read(QStringLiteral("assets/images/bg.jpg")));
    EXPECT_EQ(TouchDefaults::getOnlyButtonBackgroundImageBytes(), Assets::read(QStringLiteral("assets/images/btn_bg.png")));
    EXPECT_EQ(TouchBackground{}.image(), TouchDefaults::backgroundImageBytes());
    // Once loaded, the images and icons cannot be replaced, not even by empty ones.
    EXPECT_THROW(TouchDefaults::setImages({}), std::logic_error);
    EXPECT_THROW(TouchPresets::icons().setIcons({}, {}), std::logic_error);

    const QList<SvgTouchIcon> tabs = TouchPresets::icons().tabIcons();
    const QList<SvgTouchIcon> buttons = TouchPresets::icons().buttonIcons();
    // Both sizes are fatal checks because the code below indexes these lists by table position.
    ASSERT_EQ(tabs.size(), 10);
    ASSERT_EQ(buttons.size(), 40);
    for (std::size_t i = 0; i < IconPreset::tabIconTable().size(); ++i) {
        const IconPreset::Entry& entry = IconPreset::tabIconTable()[i];
        const SvgTouchIcon& icon = tabs[static_cast<qsizetype>(i)];
        EXPECT_EQ(icon.name(), QString::fromLatin1(entry.label));
        EXPECT_EQ(icon.xml().toUtf8(), Assets::read(IconPreset::tabIconAsset(entry)));
        // Preset icons carry no colour or size of their own; an unset value is distinct from a
        // zero one.
        EXPECT_EQ(icon.color(), std::nullopt);
        EXPECT_EQ(icon.width(), std::nullopt);
        EXPECT_EQ(icon.height(), std::nullopt);
    }
    EXPECT_EQ(buttons[6].name(), QStringLiteral("USB-C"));
    EXPECT_EQ(TouchPresets::icons().buttonIcon(QStringLiteral("In"))->xml().toUtf8(), Assets::read(QStringLiteral("assets/svg/btn-in.svg")));
    EXPECT_EQ(TouchPresets::icons().buttonIcon(QStringLiteral("in")), std::nullopt);
}

TEST(PresetsTest, HandedOutPresetsAreCopies)
{
    PresetAssets::load();
    QList<SvgTouchIcon> tabs = TouchPresets::icons().tabIcons();
    // Changes only the local list; the preset is fetched anew below to show that its icon still
    // has no colour.
    tabs.first().setColor(0xFFFF0000);
    std::optional<SvgTouchIcon> in = TouchPresets::icons().buttonIcon(QStringLiteral("In"));
    in->setColor(0xFFFF0000);
    EXPECT_EQ(TouchPresets::icons().tabIcons().first().color(), std::nullopt);
    EXPECT_EQ(TouchPresets::icons().buttonIcon(QStringLiteral("In"))->color(), std::nullopt);

    QList<TouchColor> colors = ColorPreset::all();
    colors.first().value = 0;
    EXPECT_EQ(ColorPreset::all().first().value, 0xFFE13B00u);
    // The default theme is handed out by value too, nested shades included: zeroing the first one
    // here leaves 0xFFDAEDE5 in the next copy.
    TouchTheme green = TouchDefaults::theme();
    green.color.shades[0] = 0;
    EXPECT_EQ(TouchDefaults::theme().color.shades[0], 0xFFDAEDE5u);
}

} // namespace
} // namespace panel
