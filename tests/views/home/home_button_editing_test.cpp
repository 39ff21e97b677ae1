/*
 * Drives the adding and editing of buttons on the home page through its dialogs, and checks what
 * ends up in the page's cells. Each test opens a configuration, starts an add or an edit by a tap
 * on a cell or by a call to buttonEditing(), lets the page settle, then works on the topmost
 * dialog. The outcome is read from the configuration itself: which cell holds which button, and
 * which cells and delays the page's all-in-one button lists. That list, called the run here, must
 * follow the saves and stay as it was on a cancel.
 */
#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/utils/helper/identity_hash.h"
#include "panel_app/views/components/dialog/button/button_type_select_dialog.h"
#include "panel_app/views/components/form/radio_button.h"
#include "panel_app/views/components/others/button_tile.h"
#include "panel_app/views/home/home_button_editing.h"
#include "panel_app/views/home/runtime/all_in_one_membership.h"

#include "views/components/dialog/button/button_editor_test.h"

namespace panel {
namespace {

using SetOnlyMode = SetOnlyTouchButtonMode;

class HomeButtonEditingTest : public test::ButtonEditorTest {
protected:
    static std::shared_ptr<ITouchButton> setOnly(const QString& name, SetOnlyMode mode = SetOnlyMode::normal)
    {
        // The default mode makes a button that may join an all-in-one run; tests pass
        // pressAndRelease to get one that may not.
        return std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.name = name, .mode = mode});
    }
    // Cells side by side; null leaves a cell empty.
    static std::shared_ptr<TouchPage> cellsPage(const QList<std::shared_ptr<ITouchButton>>& buttons)
    {
        QList<std::shared_ptr<TouchLayoutElement>> cells;
        // Cell i spans i * 100 to i * 100 + 90, so cell 1 reaches from 100 to 190. No two cells
        // share a rectangle, which matters where a member is found again by its rectangle.
        for (int i = 0; i < buttons.size(); ++i)
            cells << std::make_shared<TouchLayoutElement>(
                TouchLayoutElement::Options{.position = {i * 100.0, 0, i * 100.0 + 90, 90}, .button = buttons[i]});
        return page(cells);
    }
    // A page whose first cell holds an all-in-one button over the next two.
    static std::shared_ptr<TouchPage> allInOnePage(QList<std::shared_ptr<ITouchButton>> rest)
    {
        // The button goes into cell 0, which shifts the buttons of `rest` up by one: {A, B, null}
        // gives the cells All, A, B, empty. `rest` needs at least two entries, as elements 1 and 2
        // are read below.
        auto allInOne = std::make_shared<AllInOneTouchButton>(AllInOneTouchButton::Options{.name = QStringLiteral("All")});
        rest.prepend(allInOne);
        auto result = cellsPage(rest);
        // The members are the page's own cell objects, not copies, so a new button in such a cell
        // is seen through the run too.
        allInOne->touchLayoutElements = {result->layout->elements[1], result->layout->elements[2]};
        // Delays are matched to members by index. The second differs from 0 so that a test can
        // tell whose delay was kept or removed.
        allInOne->delayTimes = {0, 3};
        return result;
    }
    static std::shared_ptr<AllInOneTouchButton> allInOneOf(const std::shared_ptr<TouchPage>& page) { return getAllInOneButton(*page->layout); }

    // Fills the set-only editor on top with a name, the device and a command, then saves.
    void saveSetOnly(const QString& name)
    {
        // These labels are those of the normal mode; tests of press & release fill in their own
        // fields. A failed ASSERT leaves only this helper: the save is skipped, but the calling
        // test goes on.
        type(QStringLiteral("Button Name:"), name);
        pickDevice(QStringLiteral("Device 1:"), listed(tv));
        type(QStringLiteral("Command 1:"), QStringLiteral("on"));
        ASSERT_TRUE(saveEnabled());
        pressSave();
    }
    void pickKind(const QString& key) { clickKey(QStringLiteral("button-type-") + key); }
    QString nameIn(const std::shared_ptr<TouchLayoutElement>& cell)
    {
        // Gives an empty name for an empty cell and for a button of another kind alike, so tests
        // that need an empty cell look at its button instead.
        auto button = std::dynamic_pointer_cast<SetOnlyTouchButton>(cell->button);
        return button ? button->name : QString();
    }
    QString alertText() const
    {
        // Without a message label on top the text is empty, so a missing alert shows up as a
        // failed comparison and not as a crash.
        auto* label = test::inTopEntry<QLabel>(host, QStringLiteral("dialog-message"));
        return label ? label->text() : QString();
    }

    TouchDevice tv = device(QStringLiteral("tv"), Protocol::tcp, 9);
};

TEST_F(HomeButtonEditingTest, ThePickerOffersFiveKindsInOrderAndItsCloseButtonChoosesNothing)
{
    auto config = open({tv}, {cellsPage({nullptr})});
    tap(config->pages[0]->layout->elements[0], LayoutElementTapType::add);
    settle();
    EXPECT_EQ(dialogTitle(), QStringLiteral("Add Button"));
    auto* picker = test::inTopEntry<UiSelectButtonDialogContent>(host, QStringLiteral("button-type-select"));
    ASSERT_NE(picker, nullptr);
    // The tiles are compared as one list, so a missing, extra or reordered kind fails the test.
    QStringList labels;
    for (ButtonTile* tile : picker->tiles())
        labels << tile->objectName();
    EXPECT_EQ(labels,
        (QStringList{"button-type-setOnly", "button-type-getOnly", "button-type-setAndGet", "button-type-sourceAndSink", "button-type-allInOne"}));
    EXPECT_EQ(test::inTopEntry<QWidget>(host, QStringLiteral("dialog-help")), nullptr);
    pressClose();
    EXPECT_EQ(dialogCount(), 0);
    EXPECT_FALSE(config->pages[0]->layout->elements[0]->button);
}

TEST_F(HomeButtonEditingTest, AddingFromTheAddPanelFillsTheFirstEmptyCellAndHidesThePanel)
{
    // Two cells are free, so the test can tell the first empty one from just any empty one.
    auto config = open({tv}, {cellsPage({setOnly("A"), nullptr, nullptr})});
    // The panel has to be open beforehand, or its being hidden after the add would prove nothing.
    home->onAddButtonTap(true);
    ASSERT_TRUE(home->addPanelVisible());
    home->buttonEditing().onTouchButtonAdd(TouchButtonType::setOnly);
    settle();
    EXPECT_FALSE(home->addPanelVisible());
    EXPECT_EQ(dialogTitle(), QStringLiteral("Add Set only Button"));
    saveSetOnly(QStringLiteral("Power"));
    EXPECT_EQ(dialogCount(), 0);
    const auto& cells = config->pages[0]->layout->elements;
    EXPECT_EQ(nameIn(cells[1]), QStringLiteral("Power"));
    EXPECT_FALSE(cells[2]->button);
    // The log names the button by its identity, so the expected text can only be built once the
    // saved button is in its cell.
    EXPECT_TRUE(logged(QStringLiteral("Add a new button: #%1(TouchButtonType.setOnly).").arg(identityHashText(cells[1]->button.get()))));
}

TEST_F(HomeButtonEditingTest, AddingThroughACellFillsThatCellAndJoinsTheAllInOneOnlyWhenSaved)
{
    auto config = open({tv}, {allInOnePage({setOnly("A"), setOnly("B"), nullptr, nullptr})});
    // A copy of the list, but of shared pointers: a button put into a cell later is still visible
    // here.
    const auto cells = config->pages[0]->layout->elements;
    auto allInOne = allInOneOf(config->pages[0]);

    // Cell 3 is empty as well and comes first. Tapping cell 4 shows that the tapped cell is
    // filled, not the first free one.
    tap(cells[4], LayoutElementTapType::add);
    settle();
    pickKind(QStringLiteral("setOnly"));
    EXPECT_EQ(dialogTitle(), QStringLiteral("Add Set only Button"));
    pressCancel();
    EXPECT_FALSE(cells[4]->button) << "a cancelled editor adds nothing";
    EXPECT_EQ(allInOne->touchLayoutElements.size(), 2);

    tap(cells[4], LayoutElementTapType::add);
    settle();
    pickKind(QStringLiteral("setOnly"));
    saveSetOnly(QStringLiteral("Late"));
    EXPECT_EQ(nameIn(cells[4]), QStringLiteral("Late"));
    EXPECT_FALSE(cells[3]->button);
    ASSERT_EQ(allInOne->touchLayoutElements.size(), 3);
    EXPECT_EQ(allInOne->touchLayoutElements[2], cells[4]);
    // The new member is appended with delay 0, so {0, 3} becomes {0, 3, 0} and the earlier delays
    // keep their places.
    EXPECT_EQ(allInOne->delayTimes, (QList<int>{0, 3, 0}));

    // From the add panel the new button stays out of the run.
    home->buttonEditing().onTouchButtonAdd(TouchButtonType::setOnly);
    settle();
    saveSetOnly(QStringLiteral("Panel"));
    // Cell 4 is taken by now, which leaves cell 3 as the first empty one. The run stays at three
    // members.
    EXPECT_EQ(nameIn(cells[3]), QStringLiteral("Panel"));
    EXPECT_EQ(allInOne->touchLayoutElements.size(), 3);
}

TEST_F(HomeButtonEditingTest, APressAndReleaseButtonAddedThroughACellStaysOutOfTheAllInOne)
{
    auto config = open({tv}, {allInOnePage({setOnly("A"), setOnly("B"), nullptr})});
    const auto cells = config->pages[0]->layout->elements;
    tap(cells[3], LayoutElementTapType::add);
    settle();
    pickKind(QStringLiteral("setOnly"));
    type(QStringLiteral("Button Name:"), QStringLiteral("Hold"));
    // The second radio button of the row selects press & release. It is clicked before the
    // commands are typed, since the fields used below are the press and release ones.
    click(row(QStringLiteral("Button Mode :"))->findChildren<RadioButton*>().value(1));
    pickDevice(QStringLiteral("Device 1:"), listed(tv));
    type(QStringLiteral("Press Command 1:"), QStringLiteral("down"));
    type(QStringLiteral("Release Command 1:"), QStringLiteral("up"));
    pressSave();
    EXPECT_EQ(nameIn(cells[3]), QStringLiteral("Hold"));
    // The button was added through a cell, as in the test before, so only its mode keeps it out of
    // the run.
    EXPECT_EQ(allInOneOf(config->pages[0])->touchLayoutElements.size(), 2);
}

TEST_F(HomeButtonEditingTest, APageWithoutRoomOrNotReadyForAnAllInOneRefusesWithAnAlert)
{
    struct Case {
        const char* name;
        QList<std::shared_ptr<ITouchButton>> buttons;
        TouchButtonType type;
        QString alert;
    };
    const QString tooFew
        = QStringLiteral("After excluding Button Mode as Press&Release\uFF0CAt least two buttons need to be placed on the\r\n selected page.");
    // Each page falls short in one way: no free cell at all, one free cell where two are needed,
    // and a free cell but only A eligible, as P is press & release and does not count towards the
    // two.
    const QList<Case> cases{
        {"full page", {setOnly("A")}, TouchButtonType::getOnly, QStringLiteral("There is no more space to place a button on the selected page.")},
        {"one free cell for a pair", {setOnly("A"), nullptr}, TouchButtonType::matrix,
            QStringLiteral("There is no more space to place two button on the selected page.")},
        {"one eligible and a press & release", {setOnly("A"), setOnly("P", SetOnlyMode::pressAndRelease), nullptr}, TouchButtonType::allInOne,
            tooFew},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        auto config = open({tv}, {cellsPage(each.buttons)});
        home->buttonEditing().onTouchButtonAdd(each.type);
        settle();
        EXPECT_EQ(alertText(), each.alert);
        // The alert is closed before the next case, which would otherwise start with a dialog
        // still open.
        clickKey(QStringLiteral("dialog-close"));
        EXPECT_EQ(dialogCount(), 0);
    }

    // A cell is free and A and B are eligible, so the all-in-one button already there is the only
    // ground for refusal.
    auto config = open({tv}, {allInOnePage({setOnly("A"), setOnly("B"), nullptr})});
    home->buttonEditing().onTouchButtonAdd(TouchButtonType::allInOne);
    settle();
    EXPECT_EQ(alertText(), QStringLiteral("The selected page already has an All in One type button."));
    clickKey(QStringLiteral("dialog-close"));

    // The counterpart of the third case: with B added, two buttons are eligible beside P, which is
    // just enough for the editor to open.
    open({tv}, {cellsPage({setOnly("A"), setOnly("B"), setOnly("P", SetOnlyMode::pressAndRelease), nullptr})});
    home->buttonEditing().onTouchButtonAdd(TouchButtonType::allInOne);
    settle();
    EXPECT_EQ(dialogTitle(), QStringLiteral("Add All in One Button"));
}

TEST_F(HomeButtonEditingTest, EditingKeepsTheAllInOneInStepAndLogsBothHashes)
{
    // Gives the cells All, A, B, C, G. A and B are the members, with delays 0 and 3.
    auto config = open({tv},
        {allInOnePage({setOnly("A"), setOnly("B"), setOnly("C"),
            std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButton::Options{.name = QStringLiteral("G")})})});
    const auto cells = config->pages[0]->layout->elements;
    auto allInOne = allInOneOf(config->pages[0]);

    // A member turned into press & release leaves the run with its delay.
    const std::shared_ptr<ITouchButton> old = cells[2]->button;
    tap(cells[2], LayoutElementTapType::edit);
    settle();
    EXPECT_EQ(dialogTitle(), QStringLiteral("Edit Set only Button"));
    click(row(QStringLiteral("Button Mode :"))->findChildren<RadioButton*>().value(1));
    pickDevice(QStringLiteral("Device 1:"), listed(tv));
    type(QStringLiteral("Press Command 1:"), QStringLiteral("down"));
    type(QStringLiteral("Release Command 1:"), QStringLiteral("up"));
    pressSave();
    // `old` keeps the replaced button alive, so the new one cannot get the same address, and the
    // old button's hash can still be worked out for the log line below.
    EXPECT_NE(cells[2]->button, old);
    EXPECT_EQ(allInOne->touchLayoutElements, (QList<std::shared_ptr<TouchLayoutElement>>{cells[1]}));
    // B's delay of 3 goes with B. If only the cell were removed, the delays would no longer match
    // the members by index.
    EXPECT_EQ(allInOne->delayTimes, QList<int>{0});
    EXPECT_TRUE(logged(QStringLiteral("The button #%1(TouchButtonType.setOnly) was modified, its new hash code is #%2(TouchButtonType.setOnly).")
                           .arg(identityHashText(old.get()), identityHashText(cells[2]->button.get()))));

    // A non-member set-only button in mode normal joins with delay 0.
    tap(cells[3], LayoutElementTapType::edit);
    settle();
    saveSetOnly(QStringLiteral("C2"));
    EXPECT_EQ(allInOne->touchLayoutElements, (QList<std::shared_ptr<TouchLayoutElement>>{cells[1], cells[3]}));
    // C joins behind A, so {0} becomes {0, 0}.
    EXPECT_EQ(allInOne->delayTimes, (QList<int>{0, 0}));

    // A non-member of another kind stays out; cancelling changes nothing.
    tap(cells[4], LayoutElementTapType::edit);
    settle();
    EXPECT_EQ(dialogTitle(), QStringLiteral("Edit Get only Button"));
    pressCancel();
    EXPECT_EQ(allInOne->touchLayoutElements.size(), 2);
}

TEST_F(HomeButtonEditingTest, AMemberRecordOfItsOwnTakesTheEditedButton)
{
    auto config = open({tv}, {allInOnePage({setOnly("A"), setOnly("B")})});
    const auto cells = config->pages[0]->layout->elements;
    auto allInOne = allInOneOf(config->pages[0]);
    // A member that is a record of its own with an equal rectangle.
    allInOne->touchLayoutElements[0] = std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.position = cells[1]->position});
    tap(cells[1], LayoutElementTapType::edit);
    settle();
    saveSetOnly(QStringLiteral("A2"));
    // The record started without a button and is not the page's cell object, so it can only be
    // matched by its rectangle. It must then hold the very same button as the cell.
    EXPECT_EQ(allInOne->touchLayoutElements[0]->button, cells[1]->button);
    // The edited cell must not be appended as well, or the button would be in the run twice.
    EXPECT_EQ(allInOne->touchLayoutElements.size(), 2);
}

TEST_F(HomeButtonEditingTest, ASaveAfterThePageWentAwayChangesNothing)
{
    auto config = open({tv}, {cellsPage({setOnly("A"), nullptr})});
    const auto cells = config->pages[0]->layout->elements;
    tap(cells[1], LayoutElementTapType::add);
    settle();
    pickKind(QStringLiteral("setOnly"));
    // The editor is still open while the configuration changes beneath it. The new page has an
    // empty cell on purpose: a save that went to the page now shown would fill it.
    auto replacement = open({tv}, {cellsPage({nullptr})});
    saveSetOnly(QStringLiteral("Lost"));
    EXPECT_FALSE(cells[1]->button);
    EXPECT_FALSE(replacement->pages[0]->layout->elements[0]->button);

    config = open({tv}, {cellsPage({setOnly("A")})});
    const auto cell = config->pages[0]->layout->elements[0];
    const auto before = cell->button;
    tap(cell, LayoutElementTapType::edit);
    settle();
    // This time the configuration stays and only its page is gone. `cell` keeps the element alive,
    // so it can still be examined after the save.
    config->pages.clear();
    saveSetOnly(QStringLiteral("Gone"));
    EXPECT_EQ(cell->button, before);
}

} // namespace
} // namespace panel
