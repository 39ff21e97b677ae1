/*
 * Tests the check that lists what is wrong with a configuration, and the file name proposed for
 * it. The helpers build pages and buttons directly, without a window or a running application.
 * Each button is judged against the fixture's two devices, one with the default command format and
 * one that takes hex, so the same kind of command can be valid for one and not for the other.
 */
#include "panel_app/views/home/project_check.h"

#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"

#include <gtest/gtest.h>

namespace panel {
namespace {

std::shared_ptr<TouchPage> pageWith(QList<std::shared_ptr<ITouchButton>> buttons)
{
    QList<std::shared_ptr<TouchLayoutElement>> elements;
    for (auto& button : buttons)
        elements << std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.button = button});
    // Adds a cell without a button to every page, so pageWith({}) gives a layout that has a cell
    // but still counts as empty. It also shows that a free cell beside a button is no problem.
    elements << std::make_shared<TouchLayoutElement>();
    return std::make_shared<TouchPage>(TouchPage::Options{.layout = std::make_shared<TouchLayout>(TouchLayout::Options{.elements = elements})});
}

// A `device` of nullopt stands for a command with no device chosen.
std::shared_ptr<SetOnlyTouchButton> setOnly(std::optional<QString> device, QString command)
{
    auto button = std::make_shared<SetOnlyTouchButton>();
    button->devices = {std::move(device)};
    button->commands = {std::move(command)};
    return button;
}

class ProjectCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        config.devices.insert(QStringLiteral("a"), TouchDevice({.name = QStringLiteral("Display"), .uuid = QStringLiteral("a")}));
        config.devices.insert(QStringLiteral("h"),
            TouchDevice({.name = QStringLiteral("Matrix"), .uuid = QStringLiteral("h"), .commandFormat = CommandFormat::hex}));
    }
    TouchConfig config;
};

TEST_F(ProjectCheckTest, ListsEmptyLayoutsThenInvalidButtons)
{
    // The fixture's configuration has devices but no pages yet, which gives this one message.
    EXPECT_EQ(ProjectCheck::problems(config), QStringList{QStringLiteral("No layout at all.")});

    config.pages = {pageWith({setOnly(QStringLiteral("a"), QStringLiteral("POWER ON"))})};
    EXPECT_TRUE(ProjectCheck::problems(config).isEmpty());

    struct Case {
        const char* name;
        std::shared_ptr<ITouchButton> button;
        bool valid;
    };
    // Only the press and release lists are filled; the normal ones stay empty, and the button must
    // still be valid in this mode.
    auto pressAndRelease = std::make_shared<SetOnlyTouchButton>();
    pressAndRelease->mode = SetOnlyTouchButtonMode::pressAndRelease;
    pressAndRelease->pressDevices = {QStringLiteral("a")};
    pressAndRelease->pressCommands = {QStringLiteral("UP")};
    pressAndRelease->releaseCommands = {QStringLiteral("STOP")};
    auto getOnlyWithout = std::make_shared<GetOnlyTouchButton>();
    // "zz" passes as text, while "0G" fails on the hex device because G is no hex digit. "0A ff"
    // shows that spaces and both letter cases are accepted.
    const Case cases[] = {
        {"an ASCII command", setOnly(QStringLiteral("a"), QStringLiteral("zz")), true},
        {"hex bytes on a HEX device", setOnly(QStringLiteral("h"), QStringLiteral("0A ff")), true},
        {"not hex on a HEX device", setOnly(QStringLiteral("h"), QStringLiteral("0G")), false},
        {"no device", setOnly(std::nullopt, QStringLiteral("ON")), false},
        {"an unknown device", setOnly(QStringLiteral("x"), QStringLiteral("ON")), false},
        {"an empty command", setOnly(QStringLiteral("a"), QString()), false},
        {"press and release with empty normal lists", pressAndRelease, true},
        {"a get-only button without commands", getOnlyWithout, true},
        {"a source button", std::make_shared<SourceTouchButton>(), true},
    };
    for (const Case& each : cases) {
        // Each case replaces the pages, so a reported problem can only come from its one button.
        config.pages = {pageWith({each.button})};
        EXPECT_EQ(ProjectCheck::problems(config).isEmpty(), each.valid) << each.name;
    }

    // Two pages without buttons make the 2 empty layouts. The third page holds the 3 invalid
    // buttons: one without a device, one with the unknown device "x", and one sending "q" to the
    // hex device.
    config.pages = {pageWith({}), pageWith({}),
        pageWith({setOnly(std::nullopt, {}), setOnly(QStringLiteral("x"), QStringLiteral("A")), setOnly(QStringLiteral("h"), QStringLiteral("q"))})};
    const QStringList problems = ProjectCheck::problems(config);
    EXPECT_EQ(problems, (QStringList{QStringLiteral("There are 2 empty layouts exists."), QStringLiteral("There are 3 invalid buttons exists.")}));
    // Numbers start at 1 and every entry ends with a line break, the last one too.
    EXPECT_EQ(ProjectCheck::numberedList(problems), QStringLiteral("1. There are 2 empty layouts exists.\n2. There are 3 invalid buttons exists.\n"));
}

TEST_F(ProjectCheckTest, TheFileNameIsTheFirstDeviceNameMadeSafe)
{
    EXPECT_EQ(ProjectCheck::fileName(config), QStringLiteral("Display"));
    TouchConfig odd;
    odd.devices.insert(QStringLiteral("z"), TouchDevice({.name = QStringLiteral("../a\\b\tc\x01"), .uuid = QStringLiteral("z")}));
    // Slash, backslash, tab and the control character each become one underscore, while the dots
    // stay.
    EXPECT_EQ(ProjectCheck::fileName(odd), QStringLiteral(".._a_b_c_"));
    const TouchConfig empty;
    // Without devices the name is the given time as year, month, day, hour, minute and second,
    // padded with zeros: 7:08:09 becomes 070809.
    EXPECT_EQ(ProjectCheck::fileName(empty, QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))), QStringLiteral("20240305070809"));
}

} // namespace
} // namespace panel
