/*
 * Exercises adding and editing pages and matrix buttons through the real dialogs: a test calls the
 * entry point, lets the dialog settle, types and presses in it, then inspects the configuration
 * and the log. Ordinary layouts need one dialog, while the Slide Layout goes on to a wizard with a
 * source step and a sink step; grid pages have a similar wizard that fills their free cells.
 * Changes reach the configuration when the last dialog is confirmed, so cancelling, closing, or
 * losing the target page or configuration meanwhile must leave nothing behind. Editor and step
 * pointers belong to the open dialog and are fetched again for each new one.
 */
#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/icon_preset.h"
#include "panel_app/domain/layout_preset.h"
#include "panel_app/utils/helper/identity_hash.h"
#include "panel_app/views/components/form/icon_picker.h"
#include "panel_app/views/components/form/name_input.h"
#include "panel_app/views/components/icon/ui_icon_preview.h"
#include "panel_app/views/guide/app_guide_step.h"
#include "panel_app/views/home/home_button_editing.h"
#include "panel_app/views/home/home_editing_bindings.h"
#include "panel_app/views/home/home_page_editing.h"

#include "support/editor_buttons.h"
#include "views/home/page_editing_test.h"

#include <gmock/gmock.h>

namespace panel::test {
namespace {

using HomePageEditingTest = PageEditingTest;

struct GridLayoutCase {
    // Serves three purposes: the layout handed to onPageAdd(), the preset whose cell count is
    // compared, and the name of the test instance.
    TouchLayoutType type;
    // Holds UTF-8 text, since the titles contain the × sign; it is read back with
    // QString::fromUtf8.
    const char* title;
};

// Found by GoogleTest through the namespace of the argument, so it must stay beside the struct.
// PrintToStringParamName builds the instance names from this output, which therefore has to be
// unique per case and made of letters, digits or underscores.
void PrintTo(const GridLayoutCase& c, std::ostream* os)
{
    *os << enumName(c.type).toStdString();
}

class HomePageAddTest : public PageEditingTest, public testing::WithParamInterface<GridLayoutCase> {};

TEST_P(HomePageAddTest, AddsTheTypedPageOfThePresetAndShowsIt)
{
    const GridLayoutCase& c = GetParam();
    // One page exists beforehand, so the new page must become the second and last, and showing it
    // is a real change of page.
    const auto config = open({}, {page({})});
    home->pageEditing().onPageAdd(c.type);
    settle();
    EXPECT_EQ(topTitle(), QString::fromUtf8(c.title));
    auto* editor = top<UiPageDialogContent>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(submitButtonOf(editor)->isButtonEnabled()) << "both names start empty";

    type(editor->friendlyNameInput()->input(), QStringLiteral("Meeting room"));
    type(editor->tabNameInput()->input(), QStringLiteral("Room"));
    // The first click opens the dropdown, whose popup is then searched for the entry. Entry 1 is
    // the icon at index 1 of tabIcons(), the one expected on the saved tab.
    clickWidget(editor->iconPicker()->dropdown()->anchor());
    clickWidget(editor->iconPicker()->dropdown()->controller().popup()->findChild<QWidget*>(QStringLiteral("dropdown-child-1")));
    // Stops here if the form is still incomplete, because pressing a disabled button would make
    // the later failures misleading.
    ASSERT_TRUE(submitButtonOf(editor)->isButtonEnabled());
    press(submitButtonOf(editor));

    EXPECT_EQ(dialogCount(), 0);
    ASSERT_EQ(config->pages.size(), 2);
    const std::shared_ptr<TouchPage> added = config->pages.last();
    EXPECT_EQ(home->currentPage(), added);
    EXPECT_EQ(added->friendlyName, QStringLiteral("Meeting room"));
    EXPECT_EQ(added->tab->name, QStringLiteral("Room"));
    ASSERT_TRUE(added->tab->icon.has_value());
    EXPECT_EQ(*added->tab->icon, TouchIcon(TouchPresets::icons().tabIcons().at(1)));
    // The cells come from the preset of the chosen type, so their number is compared with the
    // preset instead of being written out per case.
    EXPECT_EQ(added->layout->elements.size(), LayoutPreset::forType(c.type)->elements.size());
    EXPECT_TRUE(logged(QStringLiteral("Add a new page: (Meeting room)#%1.").arg(identityHashText(added.get()))));
}

INSTANTIATE_TEST_SUITE_P(Layouts, HomePageAddTest,
    testing::Values(GridLayoutCase{TouchLayoutType::uniform2x2, "Add 2×2 Layout"}, GridLayoutCase{TouchLayoutType::uniform3x3, "Add 3×3 Layout"},
        GridLayoutCase{TouchLayoutType::uniform3x4, "Add 3×4 Layout"}, GridLayoutCase{TouchLayoutType::specific4x3, "Add 4×3 Layout"}),
    testing::PrintToStringParamName());

TEST_F(HomePageEditingTest, EditingChangesThePageInPlaceOnlyOnSave)
{
    const std::shared_ptr<TouchPage> shown = page({}, QStringLiteral("Main"));
    // Gives the page an icon to lose; without it, the deletion further down would prove nothing.
    shown->tab->icon = TouchPresets::icons().tabIcons().first();
    const auto config = open({}, {shown});
    home->pageEditing().onPageTabEdit(shown);
    settle();
    EXPECT_EQ(topTitle(), QStringLiteral("Edit Layout"));
    auto* editor = top<UiPageDialogContent>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->friendlyNameController()->text(), QStringLiteral("Main"));
    EXPECT_EQ(editor->tabNameController()->text(), QStringLiteral("Main"));
    // Save is available at once because both names are filled in from the stored page, unlike in
    // the add dialog.
    EXPECT_TRUE(submitButtonOf(editor)->isButtonEnabled());

    // Cancel drops the edits.
    type(editor->tabNameInput()->input(), QStringLiteral("Other"));
    press(cancelButtonOf(editor));
    EXPECT_EQ(shown->tab->name, QStringLiteral("Main"));

    // Blanks are a name as typed; deleting the icon saves a tab without one.
    home->pageEditing().onPageTabEdit(shown);
    settle();
    // The second edit opened a new dialog, so the earlier editor pointer must not be used again.
    editor = top<UiPageDialogContent>();
    type(editor->friendlyNameInput()->input(), QStringLiteral("   "));
    press(editor->iconPicker()->preview()->deleteButton());
    EXPECT_FALSE(editor->chosenIcon().has_value());
    EXPECT_TRUE(shown->tab->icon.has_value()) << "untouched until Save";
    press(submitButtonOf(editor));
    EXPECT_EQ(dialogCount(), 0);
    // The list still holds the same object: saving writes into the existing page instead of
    // putting another in its place.
    EXPECT_EQ(config->pages.first(), shown);
    EXPECT_EQ(shown->friendlyName, QStringLiteral("   "));
    EXPECT_FALSE(shown->tab->icon.has_value());
    EXPECT_TRUE(logged(QStringLiteral("The page #%1 was modified.").arg(identityHashText(shown.get()))));
}

TEST_F(HomePageEditingTest, AStoredNameTooLongKeepsSaveDisabledUntilShortened)
{
    const std::shared_ptr<TouchPage> shown = page({});
    // Written straight into the page, past the input's own checks. At 62 characters it is 2 over,
    // which puts the limit at 60.
    shown->friendlyName = QString(62, QLatin1Char('n'));
    open({}, {shown});
    home->pageEditing().onPageTabEdit(shown);
    settle();
    auto* editor = top<UiPageDialogContent>();
    EXPECT_EQ(editor->friendlyNameInput()->input()->noteText(), QStringLiteral("Exceeded: 2"));
    EXPECT_FALSE(submitButtonOf(editor)->isButtonEnabled());
    // Shortening this one name is enough, since the tab name was valid all along.
    type(editor->friendlyNameInput()->input(), QStringLiteral("Short"));
    EXPECT_TRUE(submitButtonOf(editor)->isButtonEnabled());
}

TEST_F(HomePageEditingTest, NoPageIsAddedPastTheMostAFileHolds)
{
    // Fills the configuration exactly to the limit, so that the very next add has to be refused.
    QList<std::shared_ptr<TouchPage>> pages;
    for (qsizetype p = 0; p < ConfigLimits::maxPages; ++p)
        pages << page({});
    const auto config = open({}, pages);
    home->pageEditing().onPageAdd(TouchLayoutType::uniform3x3);
    settle();
    EXPECT_EQ(top<UiPageDialogContent>(), nullptr);
    // Guards against there being no dialog at all: the pointer is then null and the fatal check
    // below fails cleanly instead of crashing.
    auto* message = topDialog() ? topDialog()->findChild<QLabel*>(QStringLiteral("dialog-message")) : nullptr;
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("A configuration holds at most 256 pages: remove one to add another."));
    EXPECT_EQ(config->pages.size(), ConfigLimits::maxPages);
}

TEST_F(HomePageEditingTest, TheTourActionsFillSaveClearAndExit)
{
    const auto config = open({}, {});
    home->pageEditing().onPageAdd(TouchLayoutType::uniform3x3);
    settle();
    auto* box = topDialog()->findChild<QWidget*>(QStringLiteral("dialog-box"));
    ASSERT_NE(box, nullptr);
    // The search is limited to direct children because the submit button deeper in the box carries
    // a GuideStep too, and a recursive search could return that one.
    const auto* frameStep = box->findChild<GuideStep*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(frameStep, nullptr);
    EXPECT_EQ(frameStep->order(), AppGuideStep18::stepOrder);

    auto* editor = top<UiPageDialogContent>();
    const auto* step = submitButtonOf(editor)->findChild<GuideStep*>();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->order(), AppGuideStep19::stepOrder);
    step->actions().onFill();
    settle();
    EXPECT_EQ(editor->friendlyNameController()->text(), QStringLiteral("Demo Layout Title"));
    EXPECT_EQ(editor->tabNameController()->text(), QStringLiteral("Demo Tab Name"));
    ASSERT_TRUE(editor->chosenIcon().has_value());
    EXPECT_EQ((*editor->chosenIcon())->name(), QStringLiteral("Control"));
    // Clearing empties the names and the icon together, which also takes Save away again.
    step->actions().onClear();
    settle();
    EXPECT_TRUE(editor->friendlyNameController()->text().isEmpty());
    EXPECT_FALSE(editor->chosenIcon().has_value());
    EXPECT_FALSE(submitButtonOf(editor)->isButtonEnabled());

    // Filled once more because the clear above left nothing that could be saved.
    step->actions().onFill();
    settle();
    // Taken before saving, while the editor still exists. The shared pointer keeps the page alive
    // for the checks made after the dialog has closed.
    const std::shared_ptr<TouchPage> page = editor->page();
    // The tour keeps its steps' actions; saving closes the dialog and its
    // step with it, and the tour is left only afterwards.
    const GuideStepActions actions = step->actions();
    actions.onSave();
    settle();
    ASSERT_EQ(config->pages.size(), 1);
    EXPECT_EQ(config->pages.first()->friendlyName, QStringLiteral("Demo Layout Title"));
    EXPECT_EQ(dialogCount(), 0);

    // Leaving the tour empties the page the dialog was given, though the
    // dialog is gone; its other actions do nothing any more.
    actions.onFill();
    actions.onClear();
    actions.onSave();
    EXPECT_EQ(config->pages.size(), 1);
    // Exit works on the page itself and not on the widgets, which is why it still takes effect
    // here. That page is the one just saved or a draft of it; the test checks the pointer taken
    // from the editor.
    actions.onExit();
    EXPECT_TRUE(page->friendlyName.isEmpty());
    EXPECT_TRUE(page->tab->name.isEmpty());
    EXPECT_FALSE(page->tab->icon.has_value());
}

TEST_F(HomePageEditingTest, CancelAndTheCloseButtonAddNoPage)
{
    const auto config = open({}, {});
    home->pageEditing().onPageAdd(TouchLayoutType::uniform2x2);
    settle();
    press(cancelButtonOf(top<UiPageDialogContent>()));
    // The add panel's tiles reach the same road through the screens' bindings.
    HomeEditing::of(*home).onPageAdd(TouchLayoutType::uniform2x2);
    settle();
    EXPECT_EQ(topTitle(), QStringLiteral("Add 2×2 Layout"));
    // Typed so that closing has something to discard; the page list must stay empty even so.
    type(top<UiPageDialogContent>()->friendlyNameInput()->input(), QStringLiteral("x"));
    press(topDialog()->findChild<ButtonBase*>(QStringLiteral("dialog-close")));
    EXPECT_EQ(dialogCount(), 0);
    EXPECT_TRUE(config->pages.isEmpty());
}

TEST_F(HomePageEditingTest, SavesAfterTheConfigurationWasReplacedTakeNothing)
{
    const std::shared_ptr<TouchPage> shown = page({}, QStringLiteral("Main"));
    open({}, {shown});
    home->pageEditing().onPageAdd(TouchLayoutType::uniform2x2);
    settle();
    auto* adding = top<UiPageDialogContent>();
    type(adding->friendlyNameInput()->input(), QStringLiteral("Late"));
    type(adding->tabNameInput()->input(), QStringLiteral("Late"));
    // Swaps the configuration while the add dialog is open. The save then no longer matches the
    // configuration the dialog was opened for, so the page goes neither into the replacement nor
    // on screen, and a log line records the drop.
    const auto replacement = std::make_shared<TouchConfig>();
    runTask(state->setConfig(replacement));
    press(submitButtonOf(adding));
    EXPECT_TRUE(replacement->pages.isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("The new page was dropped: its configuration is no longer open.")));
}

// ---- The Slide Layout road ----

TEST_F(HomePageEditingTest, ASlidePageIsAddedThroughTheSpecialWizardAndEditedAgain)
{
    const TouchDevice switcher = matrixDevice();
    const auto config = open({switcher}, {});
    home->pageEditing().onPageAdd(TouchLayoutType::specific2xN);
    settle();
    EXPECT_EQ(topTitle(), QStringLiteral("Add Slide Layout Layout"));
    auto* editor = top<UiPageDialogContent>();
    type(editor->friendlyNameInput()->input(), QStringLiteral("Matrix"));
    type(editor->tabNameInput()->input(), QStringLiteral("Matrix"));
    press(submitButtonOf(editor));
    EXPECT_TRUE(config->pages.isEmpty()) << "only the wizard's page is added";

    // The wizard follows the first dialog with some delay, so its title is polled before any
    // pointer to it is taken.
    ASSERT_TRUE(waitUntil([&] { return topTitle() == QStringLiteral("Create Special Matrix Buttons"); }));
    settle();
    auto* wizard = top<UiMatrixSpecialButtonsDialogContent>();
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->page()->friendlyName, QStringLiteral("Matrix"));
    EXPECT_EQ(wizard->pager()->currentPage(), 0);
    // The first number counts the rows, and a fresh step starts with one; the second is the limit
    // of 18 for this kind of page.
    EXPECT_EQ(wizard->note(), QStringLiteral("Note: You can create 1/18 Source buttons."));

    panel::detail::SourceButtonsStep* sources = wizard->sourceStep();
    type(rowInput(sources->row(0), QStringLiteral("row-value")), QStringLiteral("1"));
    // Row 0 is there from the start, so one press gives the second source.
    press(sources->addButton());
    type(rowInput(sources->row(1), QStringLiteral("row-value")), QStringLiteral("2"));
    press(submitButtonOf(sources));
    EXPECT_EQ(wizard->pager()->currentPage(), 1);
    EXPECT_EQ(wizard->note(), QStringLiteral("Note: You can create 1/18 Sink buttons."));

    panel::detail::SinkButtonsStep* sinks = wizard->sinkStep();
    // The sink row is complete after this, which leaves the missing device as the reason Create
    // stays disabled.
    fillSink(sinks->row(0), QStringLiteral("1"));
    EXPECT_FALSE(submitButtonOf(sinks)->isButtonEnabled()) << "no device yet";
    pickDevice(sinks->deviceSelector(), deviceLabel(switcher));
    ASSERT_TRUE(submitButtonOf(sinks)->isButtonEnabled());
    // Create closes the wizard, which may be gone once the press is handled.
    const std::shared_ptr<TouchPage> wizardPage = wizard->page();
    press(submitButtonOf(sinks));

    ASSERT_EQ(config->pages.size(), 1);
    const std::shared_ptr<TouchPage> added = config->pages.first();
    EXPECT_EQ(added, wizardPage) << "the caller gets the wizard's page";
    EXPECT_EQ(home->currentPage(), added);
    EXPECT_EQ(added->friendlyName, QStringLiteral("Matrix"));
    const TouchLayout& layout = *added->layout;
    EXPECT_EQ(layout.type, TouchLayoutPositionType::matrix);
    EXPECT_EQ(layout.sourceButtonCount, 2);
    EXPECT_EQ(layout.sinkButtonCount, 1);
    // Two sources and one sink make three elements, sources first: indexes 0 and 1 are sources and
    // index 2 is the sink.
    ASSERT_EQ(layout.elements.size(), 3);
    // On a slide page the elements carry no place of their own: the rectangle stays at its default
    // and the shape is the entire button.
    for (const auto& element : layout.elements) {
        EXPECT_EQ(element->position, TouchRect{});
        EXPECT_EQ(element->shape, TouchButtonShape::entire);
    }
    const auto sink = std::dynamic_pointer_cast<SinkTouchButton>(layout.elements.at(2)->button);
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(sink->device, switcher.uuid);
    // Remembered so that the edit below can be shown to keep existing buttons instead of creating
    // new ones.
    const QString firstSourceId = std::dynamic_pointer_cast<SourceTouchButton>(layout.elements.at(0)->button)->id;

    // Editing its sink list: at the sink step, the device preselected.
    home->pageEditing().onListEdit(true, added);
    settle();
    // Looks up the top dialog on every try and tolerates null, because the wizard may not be there
    // yet.
    ASSERT_TRUE(waitUntil([&] {
        auto* again = top<UiMatrixSpecialButtonsDialogContent>();
        return again && again->pager()->currentPage() == 1;
    }));
    wizard = top<UiMatrixSpecialButtonsDialogContent>();
    EXPECT_EQ(wizard->note(), QStringLiteral("Note: You can create 1/18 Sink buttons."));
    // The previous step went away with its wizard, so the pointer is taken anew from this one.
    sinks = wizard->sinkStep();
    ASSERT_TRUE(sinks->selectedDevice().has_value());
    EXPECT_EQ(sinks->selectedDevice()->uuid, switcher.uuid);
    // The row is filled back from the stored sink, whose command was entered earlier through
    // fillSink().
    EXPECT_EQ(rowInput(sinks->row(0), QStringLiteral("row-set"))->controller()->text(), QStringLiteral("SET 1"));
    press(sinks->addButton());
    EXPECT_EQ(wizard->note(), QStringLiteral("Note: You can create 2/18 Sink buttons."));
    fillSink(sinks->row(1), QStringLiteral("2"));
    press(submitButtonOf(sinks));

    EXPECT_EQ(config->pages.first(), added) << "changed in place";
    EXPECT_EQ(added->layout->sinkButtonCount, 2);
    // Two sources plus two sinks: the added sink lands at index 3, behind the one already there.
    EXPECT_EQ(added->layout->elements.size(), 4);
    EXPECT_EQ(std::dynamic_pointer_cast<SourceTouchButton>(added->layout->elements.at(0)->button)->id, firstSourceId) << "ids are kept";
    const auto second = std::dynamic_pointer_cast<SinkTouchButton>(added->layout->elements.at(3)->button);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->device, switcher.uuid);
}

TEST_F(HomePageEditingTest, CancellingTheSpecialWizardAddsOrChangesNothing)
{
    const auto config = open({}, {});
    home->pageEditing().onPageAdd(TouchLayoutType::specific2xN);
    settle();
    auto* editor = top<UiPageDialogContent>();
    type(editor->friendlyNameInput()->input(), QStringLiteral("Matrix"));
    type(editor->tabNameInput()->input(), QStringLiteral("Matrix"));
    press(submitButtonOf(editor));
    ASSERT_TRUE(waitUntil([&] { return top<UiMatrixSpecialButtonsDialogContent>() != nullptr; }));
    settle();
    auto* wizard = top<UiMatrixSpecialButtonsDialogContent>();
    // Accepts either form of an untouched wizard: a page without elements yet, or a single
    // starting source row.
    EXPECT_TRUE(wizard->page()->layout->elements.isEmpty() || wizard->sources().size() == 1);
    press(cancelButtonOf(wizard->sourceStep()));
    EXPECT_EQ(dialogCount(), 0);
    EXPECT_TRUE(config->pages.isEmpty());

    // A list edit cancelled after a per-page change leaves the page as it was.
    const std::shared_ptr<TouchPage> slide = page({});
    // A page with a matrix layout but no buttons is enough for the wizard to open on its source
    // list.
    slide->layout->type = TouchLayoutPositionType::matrix;
    config->pages << slide;
    home->pageEditing().onListEdit(false, slide);
    settle();
    wizard = top<UiMatrixSpecialButtonsDialogContent>();
    wizard->sourceStep()->onPageCountChanged(3);
    // The wizard's own page shows the new count of 3 right away, while the stored page must still
    // read 6 after Cancel.
    EXPECT_EQ(wizard->page()->layout->sourcePerCount, 3);
    press(cancelButtonOf(wizard->sourceStep()));
    EXPECT_EQ(slide->layout->sourcePerCount, 6);
    EXPECT_TRUE(slide->layout->elements.isEmpty());
}

// ---- The matrix road on a grid page ----

struct MatrixFillCase {
    // Becomes the suffix of the test instance, so it has to be unique and free of spaces and
    // punctuation.
    const char* name;
    // Zero is allowed here and below: the test then deletes the row the step starts with.
    int sources; // rows kept in step 1
    int sinks;   // rows kept in step 2
};

void PrintTo(const MatrixFillCase& c, std::ostream* os)
{
    *os << c.name;
}

class HomeMatrixAddTest : public PageEditingTest, public testing::WithParamInterface<MatrixFillCase> {};

// Buttons go into the free cells in ascending order, sources before sinks. With two of each, cells
// 1 and 4 get sources and cells 5 and 7 get sinks; with sources alone, cells 5 and 7 stay empty.
TEST_P(HomeMatrixAddTest, TheWizardFillsTheFreeCellsInPageOrder)
{
    const MatrixFillCase& c = GetParam();
    const TouchDevice switcher = matrixDevice();
    // Free cells: the 2nd, 5th, 6th and 8th.
    const std::shared_ptr<TouchPage> grid = gridPage(8, {0, 2, 3, 6});
    // Put into cell 0, which is already taken, so the number of free cells does not change. It is
    // there to show that placed buttons also join the all-in-one button on the page.
    const std::shared_ptr<ITouchButton> allInOne = std::make_shared<AllInOneTouchButton>();
    grid->layout->elements.at(0)->button = allInOne;
    open({switcher}, {grid});
    // The add panel's "Matrix" tile.
    home->buttonEditing().onTouchButtonAdd(TouchButtonType::matrix);
    settle();
    EXPECT_EQ(topTitle(), QStringLiteral("Create Matrix Buttons"));
    auto* wizard = top<UiMatrixButtonsDialogContent>();
    ASSERT_NE(wizard, nullptr);
    // The limit here is the number of free cells, four, and the step starts with one row.
    EXPECT_EQ(wizard->note(), QStringLiteral("Note: You can create 1/4 buttons."));

    panel::detail::SourceButtonsStep* sources = wizard->sourceStep();
    // Counts from 1 because the first row already exists. For zero sources the loop does nothing
    // and the delete below removes that row.
    for (int i = 1; i < c.sources; ++i)
        press(sources->addButton());
    if (c.sources == 0)
        press(rowButton(sources->row(0), QStringLiteral("row-delete")));
    for (int i = 0; i < c.sources; ++i)
        type(rowInput(sources->row(i), QStringLiteral("row-value")), QString::number(i + 1));
    press(submitButtonOf(sources));
    // In this wizard the sink step replaces the source step, whose accessor then returns null. The
    // earlier pointer to the source step must not be used past this point.
    ASSERT_TRUE(waitUntil([&] { return wizard->sinkStep() != nullptr && wizard->sourceStep() == nullptr; }));
    settle();

    panel::detail::SinkButtonsStep* sinks = wizard->sinkStep();
    EXPECT_FALSE(submitButtonOf(sinks)->isButtonEnabled());
    // The selector stands above the rows: the device is chosen while a row shows.
    pickDevice(sinks->deviceSelector(), deviceLabel(switcher));
    for (int i = 1; i < c.sinks; ++i)
        press(sinks->addButton());
    if (c.sinks == 0)
        press(rowButton(sinks->row(0), QStringLiteral("row-delete")));
    for (int i = 0; i < c.sinks; ++i)
        fillSink(sinks->row(i), QString::number(i + 1));
    // Holds for zero sinks as well: with the device chosen, an empty sink list does not block
    // Create.
    ASSERT_TRUE(submitButtonOf(sinks)->isButtonEnabled());
    press(submitButtonOf(sinks));
    EXPECT_EQ(dialogCount(), 0);

    // Zero-based indexes of the cells left free by the occupied set 0, 2, 3 and 6 of eight.
    const QList<int> freeCells{1, 4, 5, 7};
    const auto& elements = grid->layout->elements;
    for (int k = 0; k < 4; ++k) {
        const auto& button = elements.at(freeCells[k])->button;
        if (k < c.sources) {
            const auto source = std::dynamic_pointer_cast<SourceTouchButton>(button);
            ASSERT_NE(source, nullptr) << k;
            EXPECT_EQ(source->value, QString::number(k + 1));
        } else if (k < c.sources + c.sinks) {
            const auto sink = std::dynamic_pointer_cast<SinkTouchButton>(button);
            ASSERT_NE(sink, nullptr) << k;
            // Sinks are numbered from their own start: with two sources, k = 2 gives "SET 1" and k
            // = 3 gives "SET 2".
            EXPECT_EQ(sink->setCommand, QStringLiteral("SET ") + QString::number(k - c.sources + 1));
            EXPECT_EQ(sink->device, switcher.uuid);
        } else {
            EXPECT_EQ(button, nullptr) << k;
        }
    }
    // The static cast is valid because the button was created as this type above. Its member count
    // must match the buttons placed: 2, 2 and 4 for the three cases.
    const auto members = std::static_pointer_cast<AllInOneTouchButton>(allInOne)->touchLayoutElements;
    EXPECT_EQ(members.size(), c.sources + c.sinks);
    // Comparing the two conditions checks both directions: the log line must appear when sources
    // were added and be absent when none were.
    EXPECT_TRUE(loggedContaining(QStringLiteral("(TouchButtonType.source).")) == (c.sources > 0));
    EXPECT_TRUE(loggedContaining(QStringLiteral("(TouchButtonType.sink).")) == (c.sinks > 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, HomeMatrixAddTest,
    testing::Values(MatrixFillCase{"SourcesOnly", 2, 0}, MatrixFillCase{"SinksOnly", 0, 2}, MatrixFillCase{"Both", 2, 2}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(HomePageEditingTest, TheMatrixWizardNeedsTwoFreeCells)
{
    // Three cells with two taken leave one free, just below the two the wizard needs for a source
    // and a sink.
    const std::shared_ptr<TouchPage> grid = gridPage(3, {0, 1});
    open({}, {grid});
    home->pageEditing().onMatrixButtonsAdd();
    settle();
    auto* message = topDialog() ? topDialog()->findChild<QLabel*>(QStringLiteral("dialog-message")) : nullptr;
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("There is no more space to place two button on the selected page."));
    EXPECT_EQ(top<UiMatrixButtonsDialogContent>(), nullptr);
}

TEST_F(HomePageEditingTest, MatrixButtonsForADeletedPageOrACancelledWizardGoNowhere)
{
    const TouchDevice switcher = matrixDevice();
    const std::shared_ptr<TouchPage> grid = gridPage(4);
    const auto config = open({switcher}, {grid});
    home->pageEditing().onMatrixButtonsAdd();
    settle();
    press(cancelButtonOf(top<UiMatrixButtonsDialogContent>()->sourceStep()));
    // A cancelled wizard leaves all four cells free, which also gives the second attempt a clean
    // start.
    EXPECT_EQ(countFreeCells(grid), 4);

    home->pageEditing().onMatrixButtonsAdd();
    settle();
    auto* wizard = top<UiMatrixButtonsDialogContent>();
    type(rowInput(wizard->sourceStep()->row(0), QStringLiteral("row-value")), QStringLiteral("1"));
    press(submitButtonOf(wizard->sourceStep()));
    ASSERT_TRUE(waitUntil([&] { return wizard->sinkStep() != nullptr; }));
    // With the sink row gone, the one source is all that remains to be placed.
    press(rowButton(wizard->sinkStep()->row(0), QStringLiteral("row-delete")));
    // Calls the handler directly instead of going through the selector, since just the chosen
    // device matters here.
    wizard->sinkStep()->onDeviceChanged(switcher);
    settle();
    // Removes the page while the wizard is still open. The local shared pointer keeps the grid
    // alive, so its cells can still be counted after the press.
    config->pages.clear();
    press(submitButtonOf(wizard->sinkStep()));
    EXPECT_EQ(dialogCount(), 0);
    EXPECT_EQ(countFreeCells(grid), 4);
    EXPECT_TRUE(logged(QStringLiteral("The new matrix buttons were dropped: their page is no longer open.")));
}

} // namespace
} // namespace panel::test
