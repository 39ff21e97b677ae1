/*
 * Drives the editor dialog of a SetOnlyTouchButton through the captions, sliders and buttons it
 * shows. Each test first opens a configuration with its devices, then calls edit(), whose callback
 * appends whatever Save hands over to `saved`. From there the tests change fields by caption and
 * compare the messages, the state of Save and finally the saved record. The two button modes have
 * separate groups of rows in the dialog, so several checks ask which group counts and what reaches
 * the record.
 */
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/icon_preset.h"
#include "panel_app/platform/ui/guide_controller.h"
#include "panel_app/views/components/dialog/button/set_only_button_dialog_content.h"
#include "panel_app/views/components/form/radio_button.h"
#include "panel_app/views/components/form/ui_slider.h"
#include "panel_app/views/components/icon/ui_icon_preview.h"
#include "panel_app/views/guide/app_guide_step.h"
#include "panel_app/views/guide/guide.h"

#include "support/editor_buttons.h"
#include "views/components/dialog/button/button_editor_test.h"

namespace panel {
namespace {

using Mode = SetOnlyTouchButtonMode;
using detail::SetOnlyButtonDialogContent;
using detail::SliderField;

// Save results go into a list rather than a single pointer, so a test can tell no save (empty)
// from exactly one save.
class SetOnlyEditorTest : public test::ButtonEditorTest {
protected:
    // Opens the editor on `record` (none: a new button) and keeps what Save hands on.
    void edit(std::shared_ptr<SetOnlyTouchButton> record = nullptr)
    {
        // A new button has no record to tell its kind, so the type must be named. With a record
        // the type keeps its default and the button itself decides.
        ButtonEditDialogOptions options{.button = record};
        if (!record)
            options.type = TouchButtonType::setOnly;
        // The callback captures the fixture, which must outlive the dialog. A button of another
        // class would be appended as null, so the size of `saved` still counts it.
        showButtonEditDialog([this](std::shared_ptr<ITouchButton> button) { saved << std::dynamic_pointer_cast<SetOnlyTouchButton>(button); },
            options);
        settle();
        // A failed ASSERT leaves edit() but not the test that called it, so the test goes on to
        // its next line.
        ASSERT_NE(editorAs<SetOnlyButtonDialogContent>(), nullptr);
    }
    // A slider has no caption of its own to search by: the labeled row is found first and its
    // parent is taken. Gives null when the caption is not on show or the row belongs to another
    // kind of field.
    SliderField* slider(const QString& caption) const
    {
        UiLabeled* labeled = row(caption);
        return labeled ? qobject_cast<SliderField*>(labeled->parentWidget()) : nullptr;
    }
    // The index follows the order of the radio buttons in the row: 0 is normal, 1 is
    // pressAndRelease. The mode row must be on show because it is used unchecked; an index out of
    // range passes null to click().
    void chooseMode(int index) { click(row(QStringLiteral("Button Mode :"))->findChildren<RadioButton*>().value(index)); }

    QList<std::shared_ptr<SetOnlyTouchButton>> saved;
    TouchDevice tv = device(QStringLiteral("tv"), Protocol::tcp, 9);
    // Differs from `tv` in its command format, which is what makes the editor check commands as
    // hex.
    TouchDevice hex = TouchDevice({.name = QStringLiteral("hexdev"),
        .uuid = QStringLiteral("hex"),
        .ip = QStringLiteral("127.0.0.2"),
        .port = 9,
        .protocol = Protocol::tcp,
        .commandFormat = CommandFormat::hex});
};

// Name, command and device are each required. They are filled one after another so that Save is
// seen to wait for the last of them.
TEST_F(SetOnlyEditorTest, ANewButtonOpensInModeNormalWithOneEmptyRowAndSaveDisabled)
{
    open({tv});
    edit();
    EXPECT_EQ(dialogTitle(), QStringLiteral("Add Set only Button"));
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(captions(),
        (QStringList{"Button Name:", "Surname:", "Icon:", "Button Mode :", "Long Press Interval:", "Device 1:", "Command 1:", "Delay 1:"}));
    // The long press shows tenths of a second while the delay below shows whole seconds, hence
    // "0.0s" against "0s".
    EXPECT_EQ(slider(QStringLiteral("Long Press Interval:"))->valueText(), QStringLiteral("0.0s"));
    EXPECT_EQ(slider(QStringLiteral("Delay 1:"))->valueText(), QStringLiteral("0s"));
    EXPECT_EQ(message(QStringLiteral("Button Name:")), QStringLiteral("Required."));
    EXPECT_EQ(message(QStringLiteral("Command 1:")), QStringLiteral("Required."));
    EXPECT_EQ(deviceError(QStringLiteral("Device 1:")), QStringLiteral("Required."));
    EXPECT_EQ(button(QStringLiteral("row-delete-1")), nullptr) << "the only row can't go";
    EXPECT_FALSE(saveEnabled());

    type(QStringLiteral("Button Name:"), QStringLiteral("Power"));
    type(QStringLiteral("Command 1:"), QStringLiteral("on"));
    EXPECT_FALSE(saveEnabled()) << "no device yet";
    pickDevice(QStringLiteral("Device 1:"), listed(tv));
    EXPECT_TRUE(saveEnabled());
    // A stored name over the limit (typing stops at the limit).
    input(QStringLiteral("Button Name:"))->controller()->setText(QStringLiteral("12345678901234567890123456"));
    settle();
    // The text has 26 characters and the limit is 25, so the message reports the 1 above it.
    EXPECT_EQ(message(QStringLiteral("Button Name:")), QStringLiteral("Exceeded: 1"));
    EXPECT_FALSE(saveEnabled());
    type(QStringLiteral("Button Name:"), QStringLiteral("   "));
    EXPECT_EQ(message(QStringLiteral("Button Name:")), QString()) << "blanks are a name";
    EXPECT_TRUE(saveEnabled());
    // The blank name is valid at this point, so the surname alone turns Save off. It has the same
    // limit of 25 but may be left empty.
    input(QStringLiteral("Surname:"))->controller()->setText(QStringLiteral("12345678901234567890123456"));
    settle();
    EXPECT_EQ(message(QStringLiteral("Surname:")), QStringLiteral("Exceeded: 1"));
    EXPECT_FALSE(saveEnabled());
}

// Save builds a separate object: the tests compare both the pointer and the old field values to
// show that the edited record is not written to.
TEST_F(SetOnlyEditorTest, SaveHandsOnANewRecordOfTheShownModeAndLeavesTheOldOne)
{
    open({tv});
    auto record = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.name = QStringLiteral("Old"),
        .devices = {tv.uuid},
        .commands = {QStringLiteral("a")},
        .delayTimes = {4},
        .longPressInterval = 5});
    edit(record);
    EXPECT_EQ(dialogTitle(), QStringLiteral("Edit Set only Button"));
    // The record stores tenths of a second: 5 is shown as 0.5s. The delay is stored in whole
    // seconds, so 4 is shown as 4s.
    EXPECT_EQ(slider(QStringLiteral("Long Press Interval:"))->valueText(), QStringLiteral("0.5s"));
    EXPECT_EQ(slider(QStringLiteral("Delay 1:"))->valueText(), QStringLiteral("4s"));
    type(QStringLiteral("Button Name:"), QStringLiteral("New"));
    // moveTo() takes a share of the track. 0.74 lands on the step of 1.5s, which is saved as 15
    // tenths; 0.5 on the delay gives 15 of its 30 seconds.
    slider(QStringLiteral("Long Press Interval:"))->moveTo(0.74);
    EXPECT_EQ(slider(QStringLiteral("Long Press Interval:"))->valueText(), QStringLiteral("1.5s"));
    slider(QStringLiteral("Delay 1:"))->moveTo(0.5);
    EXPECT_EQ(slider(QStringLiteral("Delay 1:"))->valueText(), QStringLiteral("15s"));
    ASSERT_TRUE(saveEnabled());
    pressSave();
    EXPECT_EQ(dialogCount(), 0);
    ASSERT_EQ(saved.size(), 1);
    const auto& made = saved[0];
    EXPECT_NE(made, record);
    EXPECT_EQ(made->name, QStringLiteral("New"));
    EXPECT_EQ(made->longPressInterval, 15);
    EXPECT_EQ(made->delayTimes, QList<int>{15});
    EXPECT_EQ(made->devices, (QList<std::optional<QString>>{tv.uuid}));
    // The record is saved in mode normal, so the lists of the other mode stay empty instead of
    // carrying an empty row.
    EXPECT_TRUE(made->pressDevices.isEmpty());
    EXPECT_TRUE(made->pressCommands.isEmpty());
    EXPECT_EQ(record->name, QStringLiteral("Old"));
    EXPECT_EQ(record->longPressInterval, 5);
    // The log text uses the fullwidth colon U+FF1A, so an ASCII colon would not match. Only the
    // start of the entry is compared, as the rest prints the record.
    EXPECT_TRUE(loggedContaining(QStringLiteral("_onButtonModeChanged1\uFF1A{")));
}

// Each mode keeps its own rows while the other is shown. Validation and saving look at the shown
// group, so a half filled hidden group neither blocks Save nor leaks into the record.
TEST_F(SetOnlyEditorTest, TheModeSwitchKeepsBothGroupsAndOnlyTheShownOneDecidesSave)
{
    open({tv});
    edit();
    type(QStringLiteral("Button Name:"), QStringLiteral("Hold"));
    pickDevice(QStringLiteral("Device 1:"), listed(tv));
    EXPECT_FALSE(saveEnabled()) << "the normal command is empty";

    chooseMode(1);
    EXPECT_EQ(editorAs<SetOnlyButtonDialogContent>()->mode(), Mode::pressAndRelease);
    EXPECT_TRUE(logged(QStringLiteral("_onButtonModeChanged\uFF1ASetOnlyTouchButtonMode.pressAndRelease")));
    EXPECT_EQ(row(QStringLiteral("Long Press Interval:")), nullptr);
    EXPECT_EQ(row(QStringLiteral("Delay 1:")), nullptr);
    EXPECT_EQ(message(QStringLiteral("Press Command 1:")), QStringLiteral("Required."));
    // The caption is the same as before, but this is the device of the press group, which does not
    // take over the one chosen for mode normal.
    pickDevice(QStringLiteral("Device 1:"), listed(tv));
    type(QStringLiteral("Press Command 1:"), QStringLiteral("down"));
    EXPECT_FALSE(saveEnabled());
    type(QStringLiteral("Release Command 1:"), QStringLiteral("up"));
    EXPECT_TRUE(saveEnabled()) << "the hidden normal command does not count";

    chooseMode(0);
    EXPECT_EQ(message(QStringLiteral("Command 1:")), QStringLiteral("Required.")) << "it reports again when shown again";
    EXPECT_FALSE(saveEnabled());
    // The press and release commands survived the switch away, so Save is enabled again without
    // typing.
    chooseMode(1);
    EXPECT_TRUE(saveEnabled());
    pressSave();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0]->mode, Mode::pressAndRelease);
    EXPECT_EQ(saved[0]->pressCommands, QStringList{"down"});
    EXPECT_EQ(saved[0]->releaseCommands, QStringList{"up"});
    // A device was picked in mode normal above, yet it is not saved with the other mode.
    EXPECT_TRUE(saved[0]->devices.isEmpty());
    EXPECT_TRUE(saved[0]->commands.isEmpty());
    EXPECT_TRUE(saved[0]->delayTimes.isEmpty());
    EXPECT_EQ(saved[0]->longPressInterval, 0);
}

TEST_F(SetOnlyEditorTest, RowsTakeTheDeviceOfTheRowBeforeAndGoWithTheirDelays)
{
    open({tv});
    edit();
    pickDevice(QStringLiteral("Device 1:"), listed(tv));
    click(button(QStringLiteral("row-add-1")));
    EXPECT_EQ(button(QStringLiteral("row-add-1")), nullptr) << "only the last row adds";
    ASSERT_NE(row(QStringLiteral("Device 2:")), nullptr);
    EXPECT_EQ(deviceError(QStringLiteral("Device 2:")), QString()) << "row 2 has row 1's device";
    EXPECT_EQ(slider(QStringLiteral("Delay 2:"))->valueText(), QStringLiteral("0s"));
    click(button(QStringLiteral("row-add-2")));
    type(QStringLiteral("Command 1:"), QStringLiteral("one"));
    type(QStringLiteral("Command 2:"), QStringLiteral("two"));
    type(QStringLiteral("Command 3:"), QStringLiteral("three"));
    // The delay runs to 30 seconds, so 5 / 30 of the track is 5s. The .0 matters: an integer
    // division would give 0.
    slider(QStringLiteral("Delay 2:"))->moveTo(5 / 30.0);
    EXPECT_EQ(slider(QStringLiteral("Delay 2:"))->valueText(), QStringLiteral("5s"));

    // Row 3 moves up to be row 2 and brings its own command and delay. If the delays stayed in
    // place, the 5s of the deleted row would now show beside "three".
    click(button(QStringLiteral("row-delete-2")));
    EXPECT_EQ(row(QStringLiteral("Device 3:")), nullptr);
    EXPECT_EQ(slider(QStringLiteral("Delay 2:"))->valueText(), QStringLiteral("0s"));
    EXPECT_EQ(input(QStringLiteral("Command 2:"))->controller()->text(), QStringLiteral("three"));
    type(QStringLiteral("Button Name:"), QStringLiteral("Rows"));
    ASSERT_TRUE(saveEnabled());
    pressSave();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0]->commands, (QStringList{"one", "three"}));
    EXPECT_EQ(saved[0]->delayTimes, (QList<int>{0, 0}));
}

TEST_F(SetOnlyEditorTest, AHexDeviceChecksTheCommandsOfItsRow)
{
    open({tv, hex});
    edit();
    type(QStringLiteral("Button Name:"), QStringLiteral("Hex"));
    // The text is typed before the device is chosen, so the hex message has to come from picking
    // the device and not from typing.
    type(QStringLiteral("Command 1:"), QStringLiteral("zz"));
    pickDevice(QStringLiteral("Device 1:"), listed(hex));
    EXPECT_EQ(message(QStringLiteral("Command 1:")), QStringLiteral("Invalid hex string."));
    EXPECT_FALSE(saveEnabled());
    // A blank between the bytes is accepted.
    type(QStringLiteral("Command 1:"), QStringLiteral("0A 0B"));
    EXPECT_TRUE(saveEnabled());
}

TEST_F(SetOnlyEditorTest, CancelTheCloseButtonAndEscapeHandNothingOverAndKeepOnlyThePadding)
{
    open({tv});
    auto record = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.name = QStringLiteral("Hold"),
        .mode = Mode::pressAndRelease,
        .pressDevices = {tv.uuid},
        .pressCommands = {"a"},
        .releaseCommands = {"b"},
        .longPressInterval = 7});
    // Both ways out run on the same record, so the second pass opens a record that the first has
    // already padded.
    const std::function<void()> ends[] = {[this] { pressCancel(); }, [this] { pressClose(); }};
    for (const auto& end : ends) {
        edit(record);
        type(QStringLiteral("Button Name:"), QStringLiteral("Changed"));
        end();
        EXPECT_EQ(dialogCount(), 0);
    }
    edit(record);
    QTest::keyClick(topDialog(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(dialogCount(), 1) << "Escape does what a tap outside does: the editor stays";
    pressCancel();
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_EQ(record->name, QStringLiteral("Hold"));
    // Opening the editor pads the record itself so that the hidden mode has a row to show;
    // cancelling does not take that row away. The typed name, in contrast, never reaches the
    // record.
    EXPECT_EQ(record->devices, QList<std::optional<QString>>{std::nullopt}) << "one empty normal row";
    EXPECT_EQ(record->commands, QStringList{QString()});
    EXPECT_EQ(record->longPressInterval, 0);
    EXPECT_EQ(record->pressCommands, QStringList{"a"});
}

TEST_F(SetOnlyEditorTest, TheTourFillsClearsAndSavesThroughItsStep)
{
    open({tv});
    edit();
    GuideStep* step = nullptr;
    // The list of steps belongs to the whole application and may hold null entries. Order and
    // target together pick out the step that points at this editor's Save button.
    for (GuideStep* each : Guide::appCtrl().steps()) {
        if (each && each->order() == AppGuideStep27::stepOrder && each->target() == test::submitButtonOf(editor()))
            step = each;
    }
    ASSERT_NE(step, nullptr);
    step->actions().onFill();
    settle();
    EXPECT_EQ(input(QStringLiteral("Button Name:"))->controller()->text(), QStringLiteral("Power off"));
    EXPECT_EQ(input(QStringLiteral("Command 1:"))->controller()->text(), QStringLiteral("shutdown"));
    EXPECT_EQ(row(QStringLiteral("Icon:"))->findChild<UiIconPreview*>()->icon().value()->name(), QStringLiteral("Out"));
    EXPECT_EQ(deviceError(QStringLiteral("Device 1:")), QString());
    EXPECT_TRUE(saveEnabled());
    step->actions().onClear();
    settle();
    EXPECT_EQ(input(QStringLiteral("Button Name:"))->controller()->text(), QString());
    EXPECT_EQ(deviceError(QStringLiteral("Device 1:")), QStringLiteral("Required."));
    EXPECT_FALSE(saveEnabled());
    // Clearing left Save disabled, so the form is filled again before the step saves.
    step->actions().onFill();
    settle();
    step->actions().onSave();
    settle();
    ASSERT_EQ(saved.size(), 1);
    // The tour fills in a configured device, and `tv` is the only one open here.
    EXPECT_EQ(saved[0]->devices, (QList<std::optional<QString>>{tv.uuid}));
}

} // namespace
} // namespace panel
