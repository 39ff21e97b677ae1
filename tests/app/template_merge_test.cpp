/*
 * Checks how mergeTemplate brings the chosen parts of a template, namely devices, pages and
 * settings, into an open configuration. The tests build the configurations afresh, merge with a
 * set of flags and then inspect the open one. Both sides hold a device under the same UUID, so the
 * template's device has to come in under a new one, and pages merged in the same call must have
 * their references rewritten to it. The result is true when a part was chosen, and false when none
 * was or when both arguments are the same object.
 */
#include "panel_app/app/template_merge.h"

#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/domain/theme_preset.h"
#include "panel_app/domain/trigger/trigger.h"

#include <gmock/gmock.h>

namespace panel {
namespace {

const QString shared = QStringLiteral("11111111-0000-1000-8000-000000000001"); // in both
const QString own = QStringLiteral("22222222-0000-1000-8000-000000000002");    // only the open one
const QString fresh = QStringLiteral("33333333-0000-1000-8000-000000000003");  // only the template

TouchDevice device(const QString& uuid, const char* name)
{
    return TouchDevice({.name = QString::fromUtf8(name), .uuid = uuid, .ip = QStringLiteral("127.0.0.1"), .port = 23});
}

// Cells of one page stand side by side without overlap: index 5 gets the rectangle {500, 0, 590,
// 90}.
std::shared_ptr<TouchLayoutElement> cell(int index, std::shared_ptr<ITouchButton> button)
{
    return std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{
        .position = {index * 100.0, 0.0, index * 100.0 + 90.0, 90.0},
        .button = std::move(button),
    });
}

std::shared_ptr<TouchPage> page(const char* name, QList<std::shared_ptr<TouchLayoutElement>> elements)
{
    return std::make_shared<TouchPage>(TouchPage::Options{
        .friendlyName = QString::fromUtf8(name),
        .tab = std::make_shared<TouchTab>(TouchTab{.name = QString::fromUtf8(name)}),
        .layout = std::make_shared<TouchLayout>(TouchLayout::Options{.elements = std::move(elements)}),
    });
}

std::shared_ptr<TouchConfig> openConfig()
{
    auto config = std::make_shared<TouchConfig>();
    config->devices.insert(shared, device(shared, "Projector"));
    config->devices.insert(own, device(own, "Amplifier"));
    config->pages << page("Home", {cell(0, nullptr)});
    // The logo and the refresh interval are set here and left unset in the template, so a test can
    // tell whether the settings were taken over.
    config->logo = QByteArray("logo");
    config->stateRefreshInterval = 12;
    return config;
}

// A template whose page names the clashing and the fresh device in every
// kind of reference, including a member of an all-in-one button read from a
// file (a record of its own), and an all-in-one button that holds itself.
std::shared_ptr<TouchConfig> templateConfig()
{
    auto config = std::make_shared<TouchConfig>();
    config->devices.insert(shared, device(shared, "Template projector"));
    config->devices.insert(fresh, device(fresh, "Template screen"));
    config->theme = ThemePreset::all().at(1);
    // The trigger is there to show that merging devices and pages does not bring triggers along.
    auto trigger = std::make_shared<Trigger>();
    config->triggers.insert(trigger->uuid, trigger);

    // The third row has no device and must stay that way; the other rows name the clashing and the
    // fresh UUID, so one list shows a changed, a kept and an empty reference.
    auto setOnly = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{
        .devices = {shared, fresh, std::nullopt},
        .commands = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
        .pressDevices = {shared, fresh},
        .pressCommands = {QStringLiteral("P1"), QStringLiteral("P2")},
    });
    auto getOnly = std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButton::Options{.device = shared});
    auto setAndGet = std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{.device = fresh});
    auto sink = std::make_shared<SinkTouchButton>(SinkTouchButton::Options{.device = shared});
    auto source = std::make_shared<SourceTouchButton>(SourceTouchButton::Options{.value = QStringLiteral("1")});

    auto memberFromFile = cell(0,
        std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{
            .devices = {shared},
            .commands = {QStringLiteral("M")},
        }));
    // The element that holds this button can be made only after the button itself, so it is
    // appended afterwards. The loop means that code walking the page to rewrite device references
    // must stop at a button it has already entered, or it would not end.
    auto allInOne = std::make_shared<AllInOneTouchButton>(AllInOneTouchButton::Options{.touchLayoutElements = {memberFromFile}});
    auto allInOneCell = cell(5, allInOne);
    allInOne->touchLayoutElements << allInOneCell; // holds itself

    config->pages << page("Imported", {cell(0, setOnly), cell(1, getOnly), cell(2, setAndGet), cell(3, sink), cell(4, source), allInOneCell});
    return config;
}

// Gives null when the button at the index is of another kind. The tests use the result directly,
// so index and kind must match the order in templateConfig().
template<typename Button>
std::shared_ptr<Button> buttonAt(const TouchPage& page, int index)
{
    return std::dynamic_pointer_cast<Button>(page.layout->elements[index]->button);
}

TEST(TemplateMerge, ClashingDevicesComeInUnderNewUuidsAndThePagesFollow)
{
    auto config = openConfig();
    // A copy taken before the merge, to show that the device already in the open configuration
    // keeps all its fields.
    const TouchDevice ownProjector = *config->devices.find(shared);
    auto source = templateConfig();

    ASSERT_TRUE(mergeTemplate(*config, *source, {.devices = true, .pages = true}));

    // Two own devices and two imported ones. The own ones keep their places; the renamed device is
    // expected last, although the template inserts it before the fresh one.
    ASSERT_EQ(config->devices.size(), 4);
    const QStringList keys = config->devices.keys();
    EXPECT_EQ(keys[0], shared);
    EXPECT_EQ(keys[1], own);
    EXPECT_EQ(*config->devices.find(shared), ownProjector);
    EXPECT_EQ(keys[2], fresh); // kept its UUID
    const QString renamed = keys[3];
    EXPECT_NE(renamed, shared);
    EXPECT_EQ(config->devices.find(renamed)->name, QStringLiteral("Template projector"));
    // The new UUID has to be written in two places, as the key and inside the device.
    EXPECT_EQ(config->devices.find(renamed)->uuid, renamed);

    ASSERT_EQ(config->pages.size(), 2);
    const TouchPage& imported = *config->pages[1];
    EXPECT_EQ(imported.friendlyName, QStringLiteral("Imported"));
    const auto setOnly = buttonAt<SetOnlyTouchButton>(imported, 0);
    EXPECT_EQ(setOnly->devices, (QList<std::optional<QString>>{renamed, fresh, std::nullopt}));
    EXPECT_EQ(setOnly->pressDevices, (QList<std::optional<QString>>{renamed, fresh}));
    EXPECT_EQ(buttonAt<GetOnlyTouchButton>(imported, 1)->device, renamed);
    EXPECT_EQ(buttonAt<SetAndGetTouchButton>(imported, 2)->device, fresh);
    EXPECT_EQ(buttonAt<SinkTouchButton>(imported, 3)->device, renamed);
    const auto allInOne = buttonAt<AllInOneTouchButton>(imported, 5);
    // The member sits one level down, inside the all-in-one button, so the rewriting must also
    // reach nested elements.
    const auto member = std::dynamic_pointer_cast<SetOnlyTouchButton>(allInOne->touchLayoutElements[0]->button);
    EXPECT_EQ(member->devices, (QList<std::optional<QString>>{renamed}));

    EXPECT_TRUE(config->triggers.isEmpty());
    EXPECT_EQ(config->logo, QByteArray("logo")); // settings not chosen
}

TEST(TemplateMerge, PagesWithoutDevicesKeepTheTemplatesUuids)
{
    auto config = openConfig();
    auto source = templateConfig();
    // With no device imported there is no new UUID to follow. The shared UUID on the imported page
    // now names the open configuration's own projector, and the fresh one names a device that is
    // not in the list.
    ASSERT_TRUE(mergeTemplate(*config, *source, {.pages = true}));

    EXPECT_EQ(config->devices.keys(), (QStringList{shared, own}));
    ASSERT_EQ(config->pages.size(), 2);
    EXPECT_EQ(buttonAt<GetOnlyTouchButton>(*config->pages[1], 1)->device, shared);
    EXPECT_EQ(buttonAt<SetAndGetTouchButton>(*config->pages[1], 2)->device, fresh);
}

TEST(TemplateMerge, DevicesWithoutPagesAddNoPage)
{
    auto config = openConfig();
    auto source = templateConfig();
    ASSERT_TRUE(mergeTemplate(*config, *source, {.devices = true}));

    EXPECT_EQ(config->devices.size(), 4);
    EXPECT_EQ(config->pages.size(), 1);
}

TEST(TemplateMerge, SettingsAreTakenOverAlsoWhereTheTemplateHasNone)
{
    auto config = openConfig();
    auto source = templateConfig();
    // Read before the merge, so the comparison does not depend on the state the template is left
    // in.
    const QString themeName = source->theme->name;
    ASSERT_TRUE(mergeTemplate(*config, *source, {.settings = true}));

    // An unset value in the template replaces a set one: the logo and the interval of 12 are both
    // cleared.
    EXPECT_EQ(config->logo, std::nullopt);
    EXPECT_EQ(config->stateRefreshInterval, std::nullopt);
    ASSERT_TRUE(config->theme);
    EXPECT_EQ(config->theme->name, themeName);
    EXPECT_EQ(config->devices.size(), 2);
    EXPECT_EQ(config->pages.size(), 1);
}

TEST(TemplateMerge, NothingChosenChangesNothing)
{
    auto config = openConfig();
    // The whole configuration is compared as JSON, so a change to any stored part would show, not
    // just to devices or pages.
    const Json before = config->toJson();
    auto source = templateConfig();
    EXPECT_FALSE(mergeTemplate(*config, *source, {}));
    EXPECT_EQ(config->toJson(), before);
}

TEST(TemplateMerge, AConfigurationIsNotMergedIntoItself)
{
    auto config = openConfig();
    const Json before = config->toJson();
    EXPECT_FALSE(mergeTemplate(*config, *config, {.devices = true, .pages = true, .settings = true}));
    EXPECT_EQ(config->toJson(), before);
}

} // namespace
} // namespace panel
