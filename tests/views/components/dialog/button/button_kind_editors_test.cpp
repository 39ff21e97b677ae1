/*
 * Checks each kind of button editor from opening to saving: a record or a kind goes in, simulated
 * input changes the form, and the record handed to the save callback is collected in `saved` and
 * compared. Along the way the tests read the messages, the enabled states and the slider labels,
 * and some check that the record passed in stays as it was. A second fixture adds helpers for the
 * all-in-one editor, whose rows stand for other buttons. Where that editor is opened through the
 * home's add action instead, the result is read from the page. A configuration is opened before
 * any editor.
 */
#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/domain/touch_defaults.h"
#include "panel_app/views/components/dialog/button/all_in_one_button_dialog_content.h"
#include "panel_app/views/components/dialog/button/get_only_button_dialog_content.h"
#include "panel_app/views/components/dialog/button/set_and_get_button_dialog_content.h"
#include "panel_app/views/components/dialog/button/source_and_sink_button_dialog_content.h"
#include "panel_app/views/components/form/radio_button.h"
#include "panel_app/views/device/elided_label.h"
#include "panel_app/views/home/home_button_editing.h"

#include "views/components/dialog/button/button_editor_test.h"

#include <QMap>

namespace panel {
namespace {

using detail::AllInOneButtonDialogContent;
using detail::ElidedLabel;
using detail::SliderField;

// Opens editors directly with showButtonEditDialog(), so a test can pass any record without
// placing it on a page first.
class ButtonKindEditorsTest : public test::ButtonEditorTest {
protected:
    // Pass a record without a kind to edit it, or null with a kind to add a new button. The record
    // is shared with the caller, so a test can look at it again after the dialog has closed.
    void edit(std::shared_ptr<ITouchButton> record, std::optional<TouchButtonType> kind = std::nullopt)
    {
        showButtonEditDialog([this](std::shared_ptr<ITouchButton> button) { saved << button; }, {.button = std::move(record), .type = kind});
        settle();
        ASSERT_NE(editor(), nullptr);
    }
    // Null when nothing was saved yet or when the newest record is of another type, so the
    // ASSERT_NE after each call also checks the kind that was saved. Earlier saves of the same
    // test stay in the list.
    template<typename T>
    std::shared_ptr<T> last() const
    {
        return saved.isEmpty() ? nullptr : std::dynamic_pointer_cast<T>(saved.last());
    }
    SliderField* slider(const QString& caption) const
    {
        UiLabeled* labeled = row(caption);
        // The labelled row is a direct child of its slider field, so the field is reached through
        // the row's parent.
        return labeled ? qobject_cast<SliderField*>(labeled->parentWidget()) : nullptr;
    }
    // The background of the get-only editor reports after its first frame.
    void waitForSave(bool enabled)
    {
        // Polls, because the fixed rounds of a single settle() may end before that frame has been
        // drawn. For the other editors the condition can hold at the first look.
        EXPECT_TRUE(test::waitUntil([&] {
            settle();
            return saveEnabled() == enabled;
        }));
    }

    QList<std::shared_ptr<ITouchButton>> saved;
    TouchDevice tv = device(QStringLiteral("tv"), Protocol::tcp, 9);
    // Differs from `tv` in its command format: the get-only editor then demands hex strings as
    // commands, and the sink editor refuses the device altogether.
    TouchDevice hex = TouchDevice({.name = QStringLiteral("hexdev"),
        .uuid = QStringLiteral("hex"),
        .ip = QStringLiteral("127.0.0.2"),
        .port = 9,
        .protocol = Protocol::tcp,
        .commandFormat = CommandFormat::hex});
};

TEST_F(ButtonKindEditorsTest, EachKindOpensWithItsTitleAndSize)
{
    // Each case sets either `type` or `button`, not both. A kind alone gives an "Add" title; a
    // record gives an "Edit" title and its own type picks the editor, so a sink record opens the
    // shared source and sink one.
    struct Case {
        std::optional<TouchButtonType> type;
        std::shared_ptr<ITouchButton> button;
        QString title;
        QSize size;
    };
    const QList<Case> cases{
        {TouchButtonType::setOnly, nullptr, "Add Set only Button", {560, 660}},
        {TouchButtonType::getOnly, nullptr, "Add Get only Button", {560, 660}},
        {TouchButtonType::setAndGet, nullptr, "Add Set & Get Button", {1080, 580}},
        {TouchButtonType::sourceAndSink, nullptr, "Add Src & Sink Button", {560, 660}},
        {TouchButtonType::allInOne, nullptr, "Add All in One Button", {640, 660}},
        {std::nullopt, std::make_shared<SinkTouchButton>(), "Edit Src & Sink Button", {560, 660}},
        {std::nullopt, std::make_shared<SetAndGetTouchButton>(), "Edit Set & Get Button", {1080, 580}},
    };
    open({tv});
    for (const Case& each : cases) {
        SCOPED_TRACE(each.title.toStdString());
        edit(each.button, each.type);
        EXPECT_EQ(dialogTitle(), each.title);
        auto* box = test::inTopEntry<QWidget>(host, QStringLiteral("dialog-box"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->size(), each.size);
        EXPECT_NE(test::inTopEntry<QWidget>(host, QStringLiteral("dialog-help")), nullptr);
        // Closes this dialog before the next case, so that the lookups in the top entry find the
        // next case's title and box.
        pressCancel();
    }
    edit(nullptr, TouchButtonType::sourceAndSink);
    EXPECT_NE(dynamic_cast<detail::SourceAndSinkButtonDialogContent*>(editor()), nullptr);
    // A new source and sink button starts as a source.
    EXPECT_EQ(editorAs<detail::SourceAndSinkButtonDialogContent>()->role(), TouchButtonRole::source);
    // Neither opening nor cancelling may reach the save callback.
    EXPECT_TRUE(saved.isEmpty());
}

// Every caption of the set & get form is whole, colon included, and clear
// of what stands at the right end of its row (a value, a preset menu).
TEST_F(ButtonKindEditorsTest, SetAndGetCaptionsAreWholeAndClearOfTheirRowsEnd)
{
    open({tv});
    edit(nullptr, TouchButtonType::setAndGet);
    const QList<UiLabeled*> rows = editor()->form()->findChildren<UiLabeled*>();
    ASSERT_FALSE(rows.isEmpty());
    for (UiLabeled* labeled : rows) {
        auto* caption = labeled->findChild<QLabel*>(QStringLiteral("labeled-caption"));
        ASSERT_NE(caption, nullptr);
        SCOPED_TRACE(caption->text().toStdString());
        // The label must be at least as wide as its text drawn in its own font, otherwise the end
        // of the caption would be cut off.
        EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text()));
        EXPECT_TRUE(caption->parentWidget()->rect().contains(caption->geometry()));
        if (QWidget* end = labeled->trailing()) {
            // geometry() is relative to the parent widget, so the comparison relies on the caption
            // and the trailing widget having the same parent.
            EXPECT_FALSE(caption->geometry().intersects(end->geometry()));
            EXPECT_TRUE(end->parentWidget()->rect().contains(end->geometry()));
        }
    }
    pressCancel();
}

TEST_F(ButtonKindEditorsTest, GetOnlyNeedsDeviceNameMessageCommandAndTheDrawnBackground)
{
    open({tv, hex});
    edit(nullptr, TouchButtonType::getOnly);
    // Only the first four captions are compared; rows that follow the commands are left out of
    // this check.
    EXPECT_EQ(captions().mid(0, 4), (QStringList{"Device:", "Button Name:", "Message", "Command 1:"}));
    EXPECT_EQ(message(QStringLiteral("Message")), QStringLiteral("Required."));
    pickDevice(QStringLiteral("Device:"), listed(tv));
    type(QStringLiteral("Button Name:"), QStringLiteral("Status"));
    type(QStringLiteral("Message"), QStringLiteral("In: $GO1 Out: $GO2"));
    type(QStringLiteral("Command 1:"), QStringLiteral("in?"));
    // The texts alone are not enough here: saving also waits for the background to be drawn.
    waitForSave(true);
    // Each add button puts an empty row below its own, which gives commands 1 to 3. The two new
    // ones are empty, and that blocks saving.
    click(button(QStringLiteral("row-add-1")));
    click(button(QStringLiteral("row-add-2")));
    EXPECT_FALSE(saveEnabled());
    type(QStringLiteral("Command 2:"), QStringLiteral("mid?"));
    type(QStringLiteral("Command 3:"), QStringLiteral("out?"));
    // Deleting the middle row moves "out?" up from command 3 to command 2, and the caption
    // "Command 3:" disappears.
    click(button(QStringLiteral("row-delete-2")));
    EXPECT_EQ(input(QStringLiteral("Command 2:"))->controller()->text(), QStringLiteral("out?"));
    EXPECT_EQ(row(QStringLiteral("Command 3:")), nullptr);

    // Changing the device checks the typed commands again without further typing: "in?" is fine
    // for `tv` but is no hex string. Switching back clears the way for saving.
    pickDevice(QStringLiteral("Device:"), listed(hex));
    EXPECT_EQ(message(QStringLiteral("Command 1:")), QStringLiteral("Invalid hex string."));
    waitForSave(false);
    pickDevice(QStringLiteral("Device:"), listed(tv));
    waitForSave(true);
    pressSave();
    auto made = last<GetOnlyTouchButton>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->message, QStringLiteral("In: $GO1 Out: $GO2"));
    EXPECT_EQ(made->commands, (QStringList{"in?", "out?"}));
    EXPECT_EQ(made->device, tv.uuid);
    ASSERT_TRUE(made->backgroundImage);
    // With no image chosen, the saved background has the same bytes as the default image.
    EXPECT_EQ(*made->backgroundImage, TouchDefaults::getOnlyButtonBackgroundImageBytes());

    // Cancelling a record without commands keeps the one empty command.
    auto empty = std::make_shared<GetOnlyTouchButton>();
    edit(empty);
    pressCancel();
    EXPECT_EQ(empty->commands, QStringList{QString()});
}

TEST_F(ButtonKindEditorsTest, SetAndGetStatusesStayBetweenOneAndFiveAndKeepTheirValuesInOrder)
{
    open({tv});
    auto record = std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{.device = tv.uuid,
        .name = QStringLiteral("Input"),
        .setCommands = {"a", "b", "c"},
        .getCommand = QStringLiteral("in?"),
        .expResponses = {"A", "B"}, // shorter than the set commands
        .delayTimes = {1, 2, 3}});
    edit(record);
    EXPECT_EQ(input(QStringLiteral("Expected Results 3:"))->controller()->text(), QString()) << "a missing entry reads as empty";
    EXPECT_EQ(message(QStringLiteral("Expected Results 3:")), QStringLiteral("Required."));
    type(QStringLiteral("Expected Results 3:"), QStringLiteral("C"));
    EXPECT_TRUE(saveEnabled());

    // The new status goes in after the second, not at the end: a, b, empty, c. So "c" becomes
    // status 4 and takes its delay of 3 seconds along.
    click(button(QStringLiteral("row-add-2")));
    EXPECT_EQ(input(QStringLiteral("Set Command 3:"))->controller()->text(), QString());
    EXPECT_EQ(input(QStringLiteral("Set Command 4:"))->controller()->text(), QStringLiteral("c"));
    EXPECT_EQ(slider(QStringLiteral("Delay 4:"))->valueText(), QStringLiteral("3s"));
    // This adds the fifth status, the most that can be reached by adding, so every add button goes
    // off.
    click(button(QStringLiteral("row-add-4")));
    ASSERT_EQ(editorAs<detail::SetAndGetButtonDialogContent>()->statusCount(), 5);
    for (int k = 1; k <= 5; ++k)
        EXPECT_FALSE(button(QStringLiteral("row-add-%1").arg(k))->isButtonEnabled()) << k;
    // The higher number goes first, because a deletion renumbers the rows after it. Both deleted
    // rows are the empty ones, which leaves a, b, c with their delays of 1, 2 and 3 seconds.
    click(button(QStringLiteral("row-delete-5")));
    click(button(QStringLiteral("row-delete-3")));
    EXPECT_TRUE(button(QStringLiteral("row-add-1"))->isButtonEnabled());
    EXPECT_EQ(slider(QStringLiteral("Delay 2:"))->valueText(), QStringLiteral("2s"));
    click(button(QStringLiteral("row-delete-2")));
    EXPECT_EQ(slider(QStringLiteral("Delay 2:"))->valueText(), QStringLiteral("3s")) << "removing status 2 of 1s, 2s, 3s leaves 1s and 3s";

    // Equal expected results mark each other; a change to either clears both.
    type(QStringLiteral("Expected Results 2:"), QStringLiteral("A"));
    EXPECT_EQ(message(QStringLiteral("Expected Results 1:")), QStringLiteral("Must be unique."));
    EXPECT_EQ(message(QStringLiteral("Expected Results 2:")), QStringLiteral("Must be unique."));
    // Duplicates block saving although every field is filled.
    EXPECT_FALSE(saveEnabled());
    type(QStringLiteral("Expected Results 1:"), QStringLiteral("a"));
    EXPECT_EQ(message(QStringLiteral("Expected Results 1:")), QString()) << "letter case counts";
    EXPECT_EQ(message(QStringLiteral("Expected Results 2:")), QString());
    ASSERT_TRUE(saveEnabled());
    pressSave();
    auto made = last<SetAndGetTouchButton>();
    ASSERT_NE(made, nullptr);
    // What is left are the first and third statuses of the record. Their set commands and delays
    // are as read, while both expected results are the texts typed above.
    EXPECT_EQ(made->setCommands, (QStringList{"a", "c"}));
    EXPECT_EQ(made->expResponses, (QStringList{"a", "A"}));
    EXPECT_EQ(made->delayTimes, (QList<int>{1, 3}));
    // There is one icon entry per status, although the record was made without icons.
    EXPECT_EQ(made->statusIcons.size(), 2);
    // The edits went into a new record; the one passed in still has its two responses, not even
    // filled up to three.
    EXPECT_EQ(record->expResponses, (QStringList{"A", "B"}));

    auto empty = std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{.longPressInterval = 9});
    edit(empty);
    // The only status cannot be deleted, so the list never becomes empty through the row buttons.
    EXPECT_FALSE(button(QStringLiteral("row-delete-1"))->isButtonEnabled());
    EXPECT_TRUE(button(QStringLiteral("row-add-1"))->isButtonEnabled());
    EXPECT_EQ(slider(QStringLiteral("Long Press Interval:"))->valueText(), QStringLiteral("0.0s"));
    pressCancel();
    EXPECT_EQ(empty->setCommands, QStringList{QString()});
    // The interval of 9 given above reads 0 after opening and cancelling, so a caller cannot count
    // on getting that value back.
    EXPECT_EQ(empty->longPressInterval, 0);
}

TEST_F(ButtonKindEditorsTest, SetAndGetShowsAndKeepsEveryStatusOfARecordWithMoreThanFive)
{
    open({tv});
    // As a hand-edited file or another tool may hold it: seven statuses.
    const QStringList commands{"a", "b", "c", "d", "e", "f", "g"};
    const QStringList replies{"A", "B", "C", "D", "E", "F", "G"};
    // Only the last delay differs from zero, so losing or shifting the statuses past the fifth
    // would show in the label and in the saved list.
    auto record = std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{.device = tv.uuid,
        .name = QStringLiteral("Input"),
        .setCommands = commands,
        .getCommand = QStringLiteral("in?"),
        .expResponses = replies,
        .delayTimes = {0, 0, 0, 0, 0, 0, 7}});
    edit(record);
    ASSERT_EQ(editorAs<detail::SetAndGetButtonDialogContent>()->statusCount(), 7);
    EXPECT_EQ(input(QStringLiteral("Set Command 7:"))->controller()->text(), QStringLiteral("g"));
    EXPECT_EQ(slider(QStringLiteral("Delay 7:"))->valueText(), QStringLiteral("7s"));
    // The limit of five holds back adding only: existing statuses beyond it stay, and each can be
    // deleted.
    for (int k = 1; k <= 7; ++k) {
        EXPECT_FALSE(button(QStringLiteral("row-add-%1").arg(k))->isButtonEnabled()) << k;
        EXPECT_TRUE(button(QStringLiteral("row-delete-%1").arg(k))->isButtonEnabled()) << k;
    }
    ASSERT_TRUE(saveEnabled());
    pressSave();
    auto made = last<SetAndGetTouchButton>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->setCommands, commands);
    EXPECT_EQ(made->expResponses, replies);
    // Index 6 is the seventh status. value() gives 0 for a list that is too short, so a lost entry
    // fails the check instead of reading out of range.
    EXPECT_EQ(made->delayTimes.value(6), 7);

    // Removing down to fewer than five lets statuses be added again.
    edit(made);
    click(button(QStringLiteral("row-delete-7")));
    click(button(QStringLiteral("row-delete-6")));
    // Two deletions bring seven down to five, which still is the limit; the third leaves four and
    // turns adding on.
    EXPECT_FALSE(button(QStringLiteral("row-add-1"))->isButtonEnabled());
    click(button(QStringLiteral("row-delete-5")));
    EXPECT_TRUE(button(QStringLiteral("row-add-1"))->isButtonEnabled());
}

TEST_F(ButtonKindEditorsTest, SourceAndSinkSaveTheRoleShownWithANewIdentity)
{
    open({tv, hex});
    edit(nullptr, TouchButtonType::sourceAndSink);
    EXPECT_EQ(captions(), (QStringList{"Role:", "Button Name:", "Value:", "Color of Button:", "Icon:"}));
    type(QStringLiteral("Button Name:"), QStringLiteral("HDMI 1"));
    EXPECT_FALSE(saveEnabled());
    type(QStringLiteral("Value:"), QStringLiteral("1"));
    EXPECT_TRUE(saveEnabled()) << "a colour is not needed";

    // The second radio button is the sink and the first is the source. value() gives null if there
    // is no such button, which click() then reports.
    click(row(QStringLiteral("Role:"))->findChildren<RadioButton*>().value(1));
    EXPECT_EQ(input(QStringLiteral("Set Command:"))->controller()->text(), QString());
    EXPECT_FALSE(saveEnabled());
    // The refused device stays chosen and its error is shown under the field, so the texts can be
    // filled in before another device is picked.
    pickDevice(QStringLiteral("Device:"), listed(hex));
    EXPECT_EQ(deviceError(QStringLiteral("Device:")), QStringLiteral("Device using hex format are not supported."));
    type(QStringLiteral("Set Command:"), QStringLiteral("route $SRC"));
    type(QStringLiteral("Get Command:"), QStringLiteral("route?"));
    type(QStringLiteral("Expected Results:"), QStringLiteral("$SRC"));
    // Every required text is filled by now, so the device alone holds back the save.
    EXPECT_FALSE(saveEnabled());
    pickDevice(QStringLiteral("Device:"), listed(tv));
    EXPECT_TRUE(saveEnabled()) << "the set-null command may stay empty";

    // Back to the source: the sink's texts are not stored.
    click(row(QStringLiteral("Role:"))->findChildren<RadioButton*>().value(0));
    // The name and the value typed before the switch to the sink are still there, so nothing needs
    // to be typed again.
    ASSERT_TRUE(saveEnabled());
    pressSave();
    auto source = last<SourceTouchButton>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->value, QStringLiteral("1"));
    EXPECT_EQ(source->color.name, QStringLiteral("White"));

    // A sink edited into a source has no colour chosen and saves White.
    auto sink = std::make_shared<SinkTouchButton>(
        SinkTouchButton::Options{.name = QStringLiteral("Out"), .device = tv.uuid, .getCommand = "g", .expResponse = "r", .setCommand = "s"});
    edit(sink);
    ASSERT_TRUE(saveEnabled());
    pressSave();
    auto again = last<SinkTouchButton>();
    ASSERT_NE(again, nullptr);
    // Even an untouched save gives the button a new identifier, while its other contents carry
    // over.
    EXPECT_NE(again->id, sink->id);
    EXPECT_EQ(again->setCommand, QStringLiteral("s"));
    // Starts again from the first sink, not from the copy just saved, so the identifier below is
    // compared with the record that was opened.
    edit(sink);
    click(row(QStringLiteral("Role:"))->findChildren<RadioButton*>().value(0));
    // A sink has no value to carry over, so the source form asks for one.
    EXPECT_EQ(message(QStringLiteral("Value:")), QStringLiteral("Required."));
    type(QStringLiteral("Value:"), QStringLiteral("7"));
    pressSave();
    auto turned = last<SourceTouchButton>();
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->color.name, QStringLiteral("White"));
    EXPECT_NE(turned->id, sink->id);
}

// Adds readers for the member list: some return what the rows display, others what the editor
// holds behind them.
class AllInOneEditorTest : public ButtonKindEditorsTest {
protected:
    static std::shared_ptr<ITouchButton> setOnly(const QString& name, SetOnlyTouchButtonMode mode = SetOnlyTouchButtonMode::normal)
    {
        return std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.name = name, .mode = mode});
    }
    // Null unless the all-in-one editor is on top. The helpers below use the result unchecked, so
    // they need that editor to be open.
    AllInOneButtonDialogContent* aio() const { return editorAs<AllInOneButtonDialogContent>(); }
    // Gives one text per row: number and name, then the delay if the row has a slider, such as
    // "1.A" and "2.B 0s". It takes the full name, also where the row shows it shortened.
    QStringList shownRows() const
    {
        QStringList texts;
        for (int i = 0; i < aio()->list()->count(); ++i) {
            QWidget* child = aio()->list()->child(i);
            auto* text = child->findChild<ElidedLabel*>(QStringLiteral("member-text"));
            auto* delay = child->findChild<SliderField*>(QStringLiteral("member-delay"));
            texts << text->text() + (delay ? QStringLiteral(" ") + delay->valueText() : QString());
        }
        return texts;
    }
    // The rows the editor shows for `record`, closed again untouched.
    QStringList shownRowsOf(std::shared_ptr<AllInOneTouchButton> record)
    {
        edit(record);
        const QStringList rows = shownRows();
        pressCancel();
        return rows;
    }
    // Reads the members the editor holds rather than its widgets, so the names come without the
    // row numbers.
    QStringList memberNames() const
    {
        QStringList names;
        for (const auto& member : aio()->members())
            names << AllInOneButtonDialogContent::memberName(member->button.get());
        return names;
    }
};

// Opened and saved untouched, an editor gives back the record it read, also
// where a value lies at or past the end of its slider (a file may hold any
// interval up to a day): the slider stands at its end and its label says so.
TEST_F(AllInOneEditorTest, AnUntouchedSaveGivesBackTheRecordAsRead)
{
    open({tv});
    const std::optional<QString> device = tv.uuid;
    // Save keeps the rows of the mode shown, as the set-only editor does.
    const auto setOnlyWith = [&](int longPress, QList<int> delays) {
        return std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.name = QStringLiteral("Power"),
            .surname = QStringLiteral("On"),
            .devices = {device, device},
            .commands = {"on", "input 1"},
            .delayTimes = std::move(delays),
            .longPressInterval = longPress});
    };
    const auto setAndGetWith = [&](int longPress, QList<int> delays) {
        return std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{.device = device,
            .name = QStringLiteral("Input"),
            .setCommands = {"a", "b"},
            .getCommand = QStringLiteral("in?"),
            .expResponses = {"A", "B"},
            .statusIcons = {std::nullopt, std::nullopt},
            .delayTimes = std::move(delays),
            .longPressInterval = longPress});
    };
    // Wraps a set-only button in a layout element, since the all-in-one record refers to elements
    // and not to buttons.
    const auto member = [](const QString& name) {
        return element(std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.name = name, .devices = {}, .commands = {"x"}}));
    };
    struct Case {
        const char* name;
        std::shared_ptr<ITouchButton> record;
        // A slider's caption and the text its label then shows; empty for none.
        QString slider;
        QString label;
    };
    // Long press intervals are stored in tenths of a second: 20 shows as "2.0s" and lies at the
    // slider's end, 25 shows as "2.5s" and lies past it. Delays are whole seconds with the end at
    // 30, so 45 and 31 lie past it, and -1 lies below the start. Member delays end at 10 already.
    const QList<Case> cases{
        {"set only at the ends", setOnlyWith(20, {0, 30}), "Delay 2:", "30s"},
        {"set only past the ends", setOnlyWith(25, {45, -1}), "Long Press Interval:", "2.5s"},
        {"set only, press and release",
            std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.name = QStringLiteral("Screen"),
                .mode = SetOnlyTouchButtonMode::pressAndRelease,
                .pressDevices = {device},
                .pressCommands = {"up"},
                .releaseCommands = {"stop"}}),
            "", ""},
        {"set & get at the ends", setAndGetWith(20, {0, 30}), "Long Press Interval:", "2.0s"},
        {"set & get past the ends", setAndGetWith(25, {45, 31}), "Delay 1:", "45s"},
        {"get only",
            std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButton::Options{.device = device,
                .name = QStringLiteral("Status"),
                .message = QStringLiteral("In: $GO1"),
                .commands = {"in?"},
                .backgroundImage = TouchDefaults::getOnlyButtonBackgroundImageBytes()}),
            "", ""},
        {"source", std::make_shared<SourceTouchButton>(SourceTouchButton::Options{.name = QStringLiteral("HDMI 1"), .value = QStringLiteral("1")}),
            "", ""},
        {"sink",
            std::make_shared<SinkTouchButton>(SinkTouchButton::Options{.name = QStringLiteral("Out"),
                .device = device,
                .getCommand = QStringLiteral("g"),
                .expResponse = QStringLiteral("r"),
                .setCommand = QStringLiteral("s")}),
            "", ""},
        {"all in one past the ends",
            std::make_shared<AllInOneTouchButton>(AllInOneTouchButton::Options{.name = QStringLiteral("All"),
                .touchLayoutElements = {member("A"), member("B"), member("C")},
                .delayTimes = {3, 10, 45}}),
            "", ""},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Taken before the editor opens, so a change made to the record while opening it would
        // show up as a difference too.
        Json before = each.record->toJson();
        edit(each.record);
        if (!each.slider.isEmpty()) {
            ASSERT_NE(slider(each.slider), nullptr);
            EXPECT_EQ(slider(each.slider)->valueText(), each.label);
        }
        // Matters for the get-only case, where the button turns on only after the background has
        // been drawn.
        waitForSave(true);
        pressSave();
        ASSERT_FALSE(saved.isEmpty());
        Json after = saved.last()->toJson();
        // A saved source or sink is a new one: only its identifier is new.
        before.erase("id");
        after.erase("id");
        // Comparing the dumped texts covers every stored field at once and prints both records
        // when they differ.
        EXPECT_EQ(after.dump(), before.dump());
    }
    // The second row shows the stored 45 seconds although its slider ends at 10. The first row
    // shows no delay.
    EXPECT_EQ(shownRowsOf(std::make_shared<AllInOneTouchButton>(AllInOneTouchButton::Options{.name = QStringLiteral("All"),
                  .touchLayoutElements = {member("A"), member("B")},
                  .delayTimes = {0, 45}})),
        (QStringList{"1.A", "2.B 45s"}));
}

// A long member name ends in "…" inside its row, and the delay's caption,
// value and slider stay inside the row's border.
TEST_F(AllInOneEditorTest, LongNamesEndInAnEllipsisAndTheDelayStaysInItsRow)
{
    // Two long names fill the list, and the empty cell is where the new button can go.
    open({tv},
        {page({element(setOnly(QStringLiteral("Projector Power On Screen"))), element(setOnly(QStringLiteral("Projector Power Off Screen"))),
            element(nullptr)})});
    home->buttonEditing().onTouchButtonAdd(TouchButtonType::allInOne);
    settle();
    // The second row is measured because the first has no delay slider.
    QWidget* row = aio()->list()->child(1);
    auto* box = row->findChild<QWidget*>(QStringLiteral("member-box"));
    auto* text = row->findChild<ElidedLabel*>(QStringLiteral("member-text"));
    auto* delay = row->findChild<SliderField*>(QStringLiteral("member-delay"));
    ASSERT_TRUE(box && text && delay);
    // A name that fits is shown whole; otherwise the shortened text has to end in the ellipsis
    // character. The next check makes sure that even the shortened text is not cut.
    EXPECT_TRUE(text->shownText() == text->text() || text->shownText().endsWith(QChar(0x2026))) << qPrintable(text->shownText());
    EXPECT_GE(text->width(), text->fontMetrics().horizontalAdvance(text->shownText()));
    // The name and the delay may be nested at different depths, so both are mapped into the box's
    // coordinates before they are compared.
    const QRect inBox(delay->mapTo(box, QPoint()), delay->size());
    EXPECT_TRUE(box->rect().contains(inBox)) << inBox.y() << " " << inBox.height();
    EXPECT_FALSE(QRect(text->mapTo(box, QPoint()), text->size()).intersects(inBox));
}

TEST_F(AllInOneEditorTest, ANewButtonListsThePagesButtonsItCanRun)
{
    // The page has one button of each relevant sort: press and release, normal set-only, get-only,
    // and an empty cell for the new button.
    auto config = open({tv},
        {page({element(setOnly("Hold", SetOnlyTouchButtonMode::pressAndRelease)), element(setOnly("A")),
            element(std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButton::Options{.name = QStringLiteral("B")})), element(nullptr)})});
    home->buttonEditing().onTouchButtonAdd(TouchButtonType::allInOne);
    settle();
    EXPECT_EQ(dialogTitle(), QStringLiteral("Add All in One Button"));
    // The press and release button and the empty cell are left out, and the numbers count the
    // listed members, not the cells: "A" is in the second cell but is row 1.
    EXPECT_EQ(shownRows(), (QStringList{"1.A", "2.B 0s"}));
    EXPECT_EQ(message(QStringLiteral("Button Name:")), QStringLiteral("Required."));
    EXPECT_FALSE(saveEnabled());
    type(QStringLiteral("Button Name:"), QStringLiteral("All"));
    ASSERT_TRUE(saveEnabled());
    pressSave();
    // The new button is expected in the fourth cell, the empty one.
    const auto cells = config->pages[0]->layout->elements;
    auto made = std::dynamic_pointer_cast<AllInOneTouchButton>(cells[3]->button);
    ASSERT_NE(made, nullptr);
    // Shared pointers compare by address, so the members must be the very elements of the page and
    // not copies of them.
    EXPECT_EQ(made->touchLayoutElements, (QList<std::shared_ptr<TouchLayoutElement>>{cells[1], cells[2]}));
    EXPECT_EQ(made->delayTimes, (QList<int>{0, 0}));
}

TEST_F(AllInOneEditorTest, ReorderingMovesEachDelayWithItsMemberAndTheFirstRowHidesItsDelay)
{
    open({tv});
    auto a = element(setOnly("A"));
    auto b = element(setOnly("B"));
    auto c = element(setOnly("C"));
    auto record = std::make_shared<AllInOneTouchButton>(AllInOneTouchButton::Options{.name = QStringLiteral("All"),
        .surname = QStringLiteral("Sub"),
        .touchLayoutElements = {a, b, c},
        .delayTimes = {7, 2, 3}});
    // `to` counts positions before the moved row is taken out, so it names the gap to drop into.
    // Moving 0 to 2 puts A between B and C; moving 0 to 1 drops it back where it was.
    struct Case {
        int from;
        int to;
        QStringList names;
        QList<int> delays;
    };
    const QList<Case> cases{
        {0, 2, {"B", "A", "C"}, {2, 7, 3}},
        {2, 0, {"C", "A", "B"}, {3, 7, 2}},
        {0, 1, {"A", "B", "C"}, {7, 2, 3}},
    };
    for (const Case& each : cases) {
        // Both indexes go into one number: 2 to 0 is traced as 20, and 0 to 2 as 2.
        SCOPED_TRACE(each.from * 10 + each.to);
        // Cancelling drops the new order, so every case starts again from A, B, C with 7, 2 and 3
        // seconds.
        edit(record);
        aio()->onReorder(each.from, each.to);
        settle();
        EXPECT_EQ(memberNames(), each.names);
        EXPECT_EQ(aio()->delays(), each.delays);
        pressCancel();
    }
    edit(record);
    EXPECT_EQ(shownRows(), (QStringList{"1.A", "2.B 2s", "3.C 3s"})) << "stored order; the first delay is kept but not shown";
    aio()->onReorder(0, 2);
    settle();
    // B is first now and hides its 2 seconds, while A shows the 7 it had kept hidden.
    EXPECT_EQ(shownRows(), (QStringList{"1.B", "2.A 7s", "3.C 3s"}));

    // Slider positions: the nearest whole second, halves away from zero.
    auto* delay = aio()->list()->child(2)->findChild<SliderField*>(QStringLiteral("member-delay"));
    // The full width stands for 10 seconds: 0.44 is 4.4 and becomes 4, 0.45 is 4.5 and becomes 5.
    const QList<std::pair<double, int>> moves{{1.0, 10}, {0.44, 4}, {0.45, 5}, {0.0, 0}};
    for (const auto& [position, seconds] : moves) {
        delay->moveTo(position);
        EXPECT_EQ(aio()->delays()[2], seconds) << position;
        EXPECT_EQ(delay->valueText(), QString::number(seconds) + QLatin1Char('s'));
    }
    // The loop ended at 0, so the slider goes back to its end to give C a delay that differs from
    // the stored 3.
    delay->moveTo(1.0);
    pressSave();
    auto made = last<AllInOneTouchButton>();
    ASSERT_NE(made, nullptr);
    // Members and delays stay paired by index: B with 2, A with 7 and C with 10.
    EXPECT_EQ(made->touchLayoutElements, (QList<std::shared_ptr<TouchLayoutElement>>{b, a, c}));
    EXPECT_EQ(made->delayTimes, (QList<int>{2, 7, 10}));
    EXPECT_EQ(made->surname, QStringLiteral("Sub"));
    EXPECT_EQ(record->touchLayoutElements, (QList<std::shared_ptr<TouchLayoutElement>>{a, b, c})) << "the record keeps its order";
    EXPECT_EQ(record->delayTimes, (QList<int>{7, 2, 3}));
}

} // namespace
} // namespace panel
