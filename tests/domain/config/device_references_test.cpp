/*
 * Checks two passes that run over a whole configuration: one removes a device's id from the
 * buttons that name it, the other rewrites the commands meant for that device between hex text and
 * plain characters. Each test makes fresh buttons, lays them out on one page and runs a pass over
 * that configuration. The page's cells hold the same button objects as the fixture, so the
 * expectations read the results straight from the fixture's members.
 */
#include "panel_app/domain/config/device_references.h"

#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"

#include <gtest/gtest.h>

namespace panel {
namespace {

const QString target = QStringLiteral("11111111-0000-1000-8000-000000000001");
const QString other = QStringLiteral("22222222-0000-1000-8000-000000000002");

std::shared_ptr<TouchLayoutElement> cell(std::shared_ptr<ITouchButton> button)
{
    return std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.button = std::move(button)});
}

// One page with a button of every kind that names devices, and an
// all-in-one button whose member (a record of its own, as read from a
// file) names the target too.
struct Buttons {
    // Devices, commands and delay times pair up by index. Rows 0 and 1 carry the same text "48 49"
    // for different devices, which shows whether a pass looks at the device of the row or just at
    // the text.
    std::shared_ptr<SetOnlyTouchButton> setOnly = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{
        .devices = {target, other, target},
        .commands = {"48 49", "48 49", "4A"},
        .delayTimes = {0, 0, 0},
        .pressDevices = {target},
        .pressCommands = {"50"},
        .releaseCommands = {"51"},
    });
    std::shared_ptr<GetOnlyTouchButton> getOnly
        = std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButton::Options{.device = target, .commands = {"3F", "21"}});
    std::shared_ptr<GetOnlyTouchButton> getOnlyOther
        = std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButton::Options{.device = other, .commands = {"3F"}});
    std::shared_ptr<SetAndGetTouchButton> setAndGet = std::make_shared<SetAndGetTouchButton>(
        SetAndGetTouchButton::Options{.device = target, .setCommands = {"31", "32"}, .getCommand = "3F", .expResponses = {"4F 4E", "4F 46 46"}});
    std::shared_ptr<SinkTouchButton> sink
        = std::make_shared<SinkTouchButton>(SinkTouchButton::Options{.device = target, .getCommand = "3F", .setCommand = "53"});
    // Sits in no page cell of its own; a pass reaches it through allInOne. It must be declared
    // before allInOne, because members are initialised in declaration order and that initialiser
    // reads it.
    std::shared_ptr<GetOnlyTouchButton> member
        = std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButton::Options{.device = target, .commands = {"4D"}});
    std::shared_ptr<AllInOneTouchButton> allInOne
        = std::make_shared<AllInOneTouchButton>(AllInOneTouchButton::Options{.touchLayoutElements = {cell(member)}, .delayTimes = {0}});

    // Wraps the existing buttons in new pages without copying them. The last cell has no button,
    // so a pass has to step over an empty cell.
    std::shared_ptr<TouchConfig> config()
    {
        auto result = std::make_shared<TouchConfig>();
        result->pages << std::make_shared<TouchPage>(TouchPage::Options{
            .friendlyName = "Main",
            .tab = std::make_shared<TouchTab>(),
            .layout = std::make_shared<TouchLayout>(TouchLayout::Options{
                .elements = {cell(setOnly), cell(getOnly), cell(getOnlyOther), cell(setAndGet), cell(sink), cell(allInOne), cell(nullptr)}}),
        });
        return result;
    }
};

TEST(DeviceReferences, ForgetClearsWhatNamesTheDeviceAndKeepsCommandsAndPressRows)
{
    Buttons b;
    const auto config = b.config();
    DeviceReferences::forget(*config, target);

    // A forgotten device leaves an empty entry instead of a removed one, so the list keeps its
    // three rows and still lines up with the commands.
    EXPECT_EQ(b.setOnly->devices, (QList<std::optional<QString>>{std::nullopt, other, std::nullopt}));
    EXPECT_EQ(b.setOnly->commands, (QStringList{"48 49", "48 49", "4A"}));
    EXPECT_EQ(b.setOnly->pressDevices, (QList<std::optional<QString>>{target}));
    EXPECT_EQ(b.getOnly->device, std::nullopt);
    EXPECT_EQ(b.getOnlyOther->device, other);
    EXPECT_EQ(b.setAndGet->device, std::nullopt);
    EXPECT_EQ(b.sink->device, std::nullopt);
    EXPECT_EQ(b.member->device, std::nullopt);
}

TEST(DeviceReferences, ConvertRewritesWhatIsSentToTheDeviceOnly)
{
    Buttons b;
    const auto config = b.config();
    DeviceReferences::convertCommands(*config, target, CommandFormat::ascii);

    // Row 0 turns the bytes 48 49 into "HI" and row 2 turns 4A into "J", while row 1 belongs to
    // the other device and stays hex. The press and release commands stay as they were, although
    // pressDevices names the target.
    EXPECT_EQ(b.setOnly->commands, (QStringList{"HI", "48 49", "J"}));
    EXPECT_EQ(b.setOnly->pressCommands, (QStringList{"50"}));
    EXPECT_EQ(b.setOnly->releaseCommands, (QStringList{"51"}));
    EXPECT_EQ(b.getOnly->commands, (QStringList{"?", "!"}));
    EXPECT_EQ(b.getOnlyOther->commands, (QStringList{"3F"}));
    EXPECT_EQ(b.setAndGet->getCommand, QStringLiteral("?"));
    EXPECT_EQ(b.setAndGet->setCommands, (QStringList{"1", "2"}));
    // Expected replies change format together with the commands: 4F 46 46 becomes "OFF".
    EXPECT_EQ(b.setAndGet->expResponses, (QStringList{"ON", "OFF"}));
    // The sink names the target too, yet both of its commands keep their hex text.
    EXPECT_EQ(b.sink->getCommand, QStringLiteral("3F"));
    EXPECT_EQ(b.sink->setCommand, QStringLiteral("53"));
    EXPECT_EQ(b.member->commands, (QStringList{"M"}));

    // Back to HEX: the text's bytes.
    DeviceReferences::convertCommands(*config, target, CommandFormat::hex);
    EXPECT_EQ(b.getOnly->commands, (QStringList{"3F", "21"}));
    EXPECT_EQ(b.setOnly->commands, (QStringList{"48 49", "48 49", "4A"}));
}

TEST(DeviceReferences, AButtonHeldTwiceIsConvertedOnce)
{
    Buttons b;
    const auto config = b.config();
    // The same button in a second cell, as an all-in-one member made in the editor is.
    config->pages.first()->layout->elements << cell(b.getOnly);
    // getOnly can now be reached three ways: its first cell, the second page cell and this member.
    // Converting it once per cell would start again from "?" after "3F" had already become that.
    b.allInOne->touchLayoutElements << cell(b.getOnly);
    DeviceReferences::convertCommands(*config, target, CommandFormat::ascii);
    EXPECT_EQ(b.getOnly->commands, (QStringList{"?", "!"}));
}

} // namespace
} // namespace panel
