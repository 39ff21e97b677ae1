/*
 * Checks the two wizards that create source and sink buttons in two steps, sources first. The
 * matrix wizard shares one limit between both lists, swaps its steps in and out, and hands a list
 * of buttons to a callback. The Slide Layout wizard gives each list its own 18 rows, keeps both
 * steps alive and writes the result into the TouchPage it was given. Each test opens a
 * configuration, opens a wizard through its fixture, fills rows by their object names and moves
 * with the steps' own submit and cancel buttons. What the callbacks deliver is kept in the
 * fixtures for comparison.
 */
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/color_preset.h"
#include "panel_app/domain/icon_preset.h"
#include "panel_app/views/components/form/icon_picker.h"
#include "panel_app/views/components/form/name_input.h"
#include "panel_app/views/components/form/ui_labeled.h"
#include "panel_app/views/components/icon/ui_icon_preview.h"
#include "panel_app/views/guide/edit_guide_step.h"

#include "support/editor_buttons.h"
#include "views/home/page_editing_test.h"

#include <QMap>
#include <QScrollArea>

#include <algorithm>

#include <gmock/gmock.h>

namespace panel::test {
namespace {

// Steps of this wizard exist only around the time they are shown. Pointers to a step or its rows
// must be fetched again after each move between steps.
class MatrixWizardTest : public PageEditingTest {
protected:
    // `limit` is the number of free cells that sources and sinks share. Gives null when the entry
    // on top is not the wizard.
    UiMatrixButtonsDialogContent* openWizard(int limit)
    {
        showMatrixDialog(limit, [this](QList<std::shared_ptr<SourceAndSinkTouchButton>> buttons) {
            created = std::move(buttons);
            ++calls;
        });
        settle();
        return top<UiMatrixButtonsDialogContent>();
    }
    // Next is the submit button of the source step, so each source needs its value before this is
    // called. Both steps can exist during the change, which is why the wait also asks for the old
    // one to be gone.
    void toSinkStep(UiMatrixButtonsDialogContent* wizard)
    {
        press(submitButtonOf(wizard->sourceStep()));
        ASSERT_TRUE(waitUntil([&] { return wizard->sinkStep() && !wizard->sourceStep(); }));
        settle();
    }
    // Back is the cancel button of the sink step; on the source step the same kind of button
    // closes the wizard.
    void toSourceStep(UiMatrixButtonsDialogContent* wizard)
    {
        press(cancelButtonOf(wizard->sinkStep()));
        ASSERT_TRUE(waitUntil([&] { return wizard->sourceStep() && !wizard->sinkStep(); }));
        settle();
    }
    // Turns "no error" into an empty string, so that tests can compare texts without unpacking the
    // optional.
    static QString errorOf(panel::detail::DeviceSelector* selector) { return selector->body()->error().value_or(QString()); }

    QList<std::shared_ptr<SourceAndSinkTouchButton>> created;
    // Counts the callbacks, because an empty `created` alone could also mean that an empty list
    // was handed over.
    int calls = 0;
};

// Walks the shortest way through the wizard: one source, one sink, Create. Each step starts with a
// row that has a name and an icon but lacks the parts the user must give.
TEST_F(MatrixWizardTest, OpensWithOneSourceAndMovesToOneSink)
{
    open({matrixDevice()}, {});
    auto* wizard = openWizard(5);
    ASSERT_NE(wizard, nullptr);
    panel::detail::SourceButtonsStep* sources = wizard->sourceStep();
    ASSERT_EQ(wizard->sources().size(), 1);
    const auto& first = wizard->sources().first();
    EXPECT_EQ(first->name, QStringLiteral("Source-1"));
    ASSERT_TRUE(first->icon.has_value());
    EXPECT_EQ((*first->icon)->name(), QStringLiteral("In"));
    EXPECT_EQ(first->color, ColorPreset::white());
    EXPECT_TRUE(first->value.isEmpty());
    // At this point the note counts the one source. The sink is added on entering the next step,
    // which raises the count to 2.
    EXPECT_EQ(sources->note(), QStringLiteral("Note: You can create 1/5 buttons."));
    EXPECT_EQ(rowInput(sources->row(0), QStringLiteral("row-value"))->noteText(), QStringLiteral("Required."));
    EXPECT_FALSE(submitButtonOf(sources)->isButtonEnabled());
    type(rowInput(sources->row(0), QStringLiteral("row-value")), QStringLiteral("1"));
    EXPECT_TRUE(submitButtonOf(sources)->isButtonEnabled());

    toSinkStep(wizard);
    panel::detail::SinkButtonsStep* sinks = wizard->sinkStep();
    ASSERT_EQ(wizard->sinks().size(), 1);
    EXPECT_EQ(wizard->sinks().first()->name, QStringLiteral("SINK-1"));
    EXPECT_EQ((*wizard->sinks().first()->icon)->name(), QStringLiteral("Out"));
    EXPECT_EQ(errorOf(sinks->deviceSelector()), QStringLiteral("Required."));
    // The note is waited for rather than read at once: 1 source and 1 sink give 2 of 5.
    ASSERT_TRUE(waitUntil([&] { return sinks->note() == QStringLiteral("Note: You can create 2/5 buttons."); }));
    EXPECT_FALSE(submitButtonOf(sinks)->isButtonEnabled());
    pickDevice(sinks->deviceSelector(), deviceLabel(matrixDevice()));
    EXPECT_FALSE(submitButtonOf(sinks)->isButtonEnabled()) << "commands still empty";
    fillSink(sinks->row(0), QStringLiteral("1"));
    EXPECT_TRUE(submitButtonOf(sinks)->isButtonEnabled());
    press(submitButtonOf(sinks));
    EXPECT_EQ(dialogCount(), 0);
    ASSERT_EQ(calls, 1);
    // The sources come before the sinks in the list handed over.
    ASSERT_EQ(created.size(), 2);
    EXPECT_EQ(created.at(0)->role(), TouchButtonRole::source);
    EXPECT_EQ(created.at(1)->role(), TouchButtonRole::sink);
}

// The fields of a row stand on one line under their captions, whether or
// not a caption holds a preset menu.
TEST_F(MatrixWizardTest, TheFieldsOfARowStandOnOneLine)
{
    open({matrixDevice()}, {});
    auto* wizard = openWizard(5);
    ASSERT_NE(wizard, nullptr);
    // The captions at each height of the fields' tops.
    const auto tops = [](QWidget* row) {
        // Keyed by the top of the field in window coordinates, so fields on one line share an
        // entry. Tops of 120 and 124 would make two entries: the comparison is exact to the pixel.
        QMap<int, QStringList> byTop;
        for (UiLabeled* labeled : row->findChildren<UiLabeled*>()) {
            // Hidden fields are left out, as their position says nothing about what the user sees.
            if (labeled->child() && labeled->isVisible())
                byTop[labeled->child()->mapTo(row->window(), QPoint()).y()] << labeled->label();
        }
        // The lines name the captions at each height, so a failure tells which field is out of
        // line. A row without visible fields gives no line and fails as well.
        QStringList lines;
        for (auto it = byTop.cbegin(); it != byTop.cend(); ++it)
            lines << QStringLiteral("%1: %2").arg(it.key()).arg(it.value().join(QStringLiteral(", ")));
        return lines;
    };
    EXPECT_EQ(tops(wizard->sourceStep()->row(0)).size(), 1) << tops(wizard->sourceStep()->row(0)).join(QStringLiteral("; ")).toStdString();
    // Next stays disabled until the source has a value.
    type(rowInput(wizard->sourceStep()->row(0), QStringLiteral("row-value")), QStringLiteral("1"));
    toSinkStep(wizard);
    EXPECT_EQ(tops(wizard->sinkStep()->row(0)).size(), 1) << tops(wizard->sinkStep()->row(0)).join(QStringLiteral("; ")).toStdString();
}

// Traces the limit of 5: 3 sources and the sink that comes by itself make 4, one more sink makes
// 5, and then neither step can add a row.
TEST_F(MatrixWizardTest, TheLimitIsSharedBetweenBothLists)
{
    open({matrixDevice()}, {});
    auto* wizard = openWizard(5);
    press(wizard->sourceStep()->addButton());
    press(wizard->sourceStep()->addButton());
    EXPECT_EQ(wizard->sources().size(), 3);
    EXPECT_TRUE(wizard->sourceStep()->addButton()->isButtonEnabled());
    // Each of the three sources needs a value, or Next would stay disabled.
    for (int i = 0; i < 3; ++i)
        type(rowInput(wizard->sourceStep()->row(i), QStringLiteral("row-value")), QString::number(i));
    toSinkStep(wizard);
    EXPECT_TRUE(wizard->sinkStep()->addButton()->isButtonEnabled());
    press(wizard->sinkStep()->addButton());
    EXPECT_EQ(wizard->sinks().size(), 2);
    EXPECT_FALSE(wizard->sinkStep()->addButton()->isButtonEnabled());
    toSourceStep(wizard);
    // The source step had room for two more when it was left. Coming back, it counts the sinks
    // too, so 3 + 2 leaves no cell.
    EXPECT_FALSE(wizard->sourceStep()->addButton()->isButtonEnabled());
    EXPECT_EQ(wizard->sourceStep()->note(), QStringLiteral("Note: You can create 5/5 buttons."));
}

// The rows and the device live in the wizard, not in the step. A step can therefore be thrown away
// on Back and built again from them.
TEST_F(MatrixWizardTest, TheSinkStepIsBuiltAgainAndTheDeviceComesBackThroughBack)
{
    const TouchDevice switcher = matrixDevice();
    open({switcher}, {});
    auto* wizard = openWizard(4);
    type(rowInput(wizard->sourceStep()->row(0), QStringLiteral("row-value")), QStringLiteral("1"));
    toSinkStep(wizard);
    // A QPointer turns null when the step is deleted, which the check below relies on; a plain
    // pointer would dangle.
    const QPointer<panel::detail::SinkButtonsStep> firstVisit = wizard->sinkStep();
    pickDevice(firstVisit->deviceSelector(), deviceLabel(switcher));
    fillSink(firstVisit->row(0), QStringLiteral("A"));
    toSourceStep(wizard);
    EXPECT_EQ(firstVisit, nullptr) << "released once it left the view";
    EXPECT_EQ(wizard->rememberedDevice()->uuid, switcher.uuid);
    EXPECT_EQ(wizard->sinks().first()->device, switcher.uuid) << "Back writes the device into the sinks";

    toSinkStep(wizard);
    panel::detail::SinkButtonsStep* again = wizard->sinkStep();
    // The sink from the first visit is shown again. A default sink is not added on top of it.
    ASSERT_EQ(again->rows().size(), 1);
    EXPECT_EQ(rowInput(again->row(0), QStringLiteral("row-set"))->controller()->text(), QStringLiteral("SET A"));
    // The new step starts with the remembered device, so Create is enabled without picking it a
    // second time.
    ASSERT_TRUE(again->selectedDevice().has_value());
    EXPECT_EQ(again->selectedDevice()->uuid, switcher.uuid);
    EXPECT_TRUE(errorOf(again->deviceSelector()).isEmpty());
    EXPECT_TRUE(submitButtonOf(again)->isButtonEnabled());
}

// The number in a default name is the count of rows plus one and is not kept unique. Source-1 and
// Source-2 lose the first, one row is left, and the next is again called Source-2.
TEST_F(MatrixWizardTest, ANewRowCountsTheRowsAtThatMoment)
{
    open({}, {});
    auto* wizard = openWizard(5);
    press(wizard->sourceStep()->addButton());
    press(rowButton(wizard->sourceStep()->row(0), QStringLiteral("row-delete")));
    press(wizard->sourceStep()->addButton());
    ASSERT_EQ(wizard->sources().size(), 2);
    EXPECT_EQ(wizard->sources().at(0)->name, QStringLiteral("Source-2"));
    EXPECT_EQ(wizard->sources().at(1)->name, QStringLiteral("Source-2"));
    // The caption follows the position of the row, unlike the name, which is fixed when the row is
    // made.
    const auto* label = wizard->sourceStep()->row(1)->findChild<QWidget*>(QStringLiteral("row-value"))->findChild<UiLabeled*>();
    EXPECT_EQ(label->label(), QStringLiteral("Value 2:"));
}

// Whether the step shows a device selector anywhere in it.
bool showsDeviceSelector(QWidget* step)
{
    // Searches the widget tree instead of asking deviceSelector(), so a selector that was dropped
    // by the step but still stands on screen would be found.
    const auto selectors = step->findChildren<panel::detail::DeviceSelector*>();
    return std::any_of(selectors.cbegin(), selectors.cend(), [](const QWidget* selector) { return selector->isVisible(); });
}

// The selector stands above the sink rows and goes with the last of them; a
// device chosen before still counts for Create. Driven by clicks only.
TEST_F(MatrixWizardTest, TheDeviceSelectorShowsWhileThereIsASinkRow)
{
    // A second device with its own UUID and name, so that the selector lists the two apart.
    const TouchDevice hex = [&] {
        TouchDevice d = matrixDevice(CommandFormat::hex);
        d.uuid = QStringLiteral("hex-1");
        d.name = QStringLiteral("Hexer");
        return d;
    }();
    open({matrixDevice(), hex}, {});
    auto* wizard = openWizard(2);
    // `sinks` says which step to wait for. The button has to be looked up afresh for each call,
    // since the step that held the last one is gone.
    const auto toStep = [&](ButtonBase* button, bool sinks) {
        clickWidget(button);
        ASSERT_TRUE(waitUntil([&] { return sinks ? wizard->sinkStep() && !wizard->sourceStep() : wizard->sourceStep() && !wizard->sinkStep(); }));
        settle();
    };

    // As many sources as cells: step 2 has no row and no selector.
    clickWidget(wizard->sourceStep()->addButton());
    type(rowInput(wizard->sourceStep()->row(0), QStringLiteral("row-value")), QStringLiteral("1"));
    type(rowInput(wizard->sourceStep()->row(1), QStringLiteral("row-value")), QStringLiteral("2"));
    toStep(submitButtonOf(wizard->sourceStep()), true);
    EXPECT_TRUE(wizard->sinkStep()->rows().isEmpty()) << "every cell taken by sources";
    EXPECT_EQ(wizard->sinkStep()->deviceSelector(), nullptr);
    EXPECT_FALSE(showsDeviceSelector(wizard->sinkStep()));
    EXPECT_FALSE(submitButtonOf(wizard->sinkStep())->isButtonEnabled()) << "no device was chosen";

    // One source leaves a cell: step 2 opens with a row and its selector.
    toStep(cancelButtonOf(wizard->sinkStep()), false);
    // Removing the second source leaves 2 - 1 = 1 free cell, which the sink step fills with a row
    // when it opens.
    clickWidget(rowButton(wizard->sourceStep()->row(1), QStringLiteral("row-delete")));
    toStep(submitButtonOf(wizard->sourceStep()), true);
    panel::detail::SinkButtonsStep* sinks = wizard->sinkStep();
    ASSERT_EQ(sinks->rows().size(), 1);
    ASSERT_NE(sinks->deviceSelector(), nullptr);
    EXPECT_TRUE(showsDeviceSelector(sinks));
    pickDevice(sinks->deviceSelector(), deviceLabel(hex));
    EXPECT_EQ(errorOf(sinks->deviceSelector()), QStringLiteral("Device using hex format are not supported."));
    pickDevice(sinks->deviceSelector(), deviceLabel(matrixDevice()));
    EXPECT_FALSE(submitButtonOf(sinks)->isButtonEnabled()) << "the row's commands are empty";

    // Deleting the last row takes the selector with it; the device stays.
    clickWidget(rowButton(sinks->row(0), QStringLiteral("row-delete")));
    // Create now depends on the device and the sources alone: the row whose empty commands blocked
    // it is gone.
    EXPECT_TRUE(sinks->rows().isEmpty());
    EXPECT_EQ(sinks->deviceSelector(), nullptr);
    EXPECT_FALSE(showsDeviceSelector(sinks));
    EXPECT_TRUE(submitButtonOf(sinks)->isButtonEnabled()) << "a device chosen before and a source";

    // Back remembers the device: a step 2 without rows can create with it.
    toStep(cancelButtonOf(sinks), false);
    clickWidget(wizard->sourceStep()->addButton());
    // The added source fills the last cell again and needs a value before Next is enabled.
    type(rowInput(wizard->sourceStep()->row(1), QStringLiteral("row-value")), QStringLiteral("2"));
    toStep(submitButtonOf(wizard->sourceStep()), true);
    EXPECT_TRUE(wizard->sinkStep()->rows().isEmpty());
    EXPECT_FALSE(showsDeviceSelector(wizard->sinkStep()));
    // Asserted before the click, as a click on a disabled button would hand nothing over and the
    // checks on `created` would fail with less to go on.
    ASSERT_TRUE(submitButtonOf(wizard->sinkStep())->isButtonEnabled());
    clickWidget(submitButtonOf(wizard->sinkStep()));
    ASSERT_EQ(created.size(), 2);
    // Both buttons are sources: a list without sinks is a valid result.
    EXPECT_EQ(created.at(1)->role(), TouchButtonRole::source);
}

// Whether the centre of `part` shows inside the step's scrolling view.
bool shownInStep(QWidget* step, QWidget* part)
{
    // A missing view or part counts as not shown, so a wrong object name fails the check instead
    // of crashing the test.
    auto* view = step->findChild<QScrollArea*>(QStringLiteral("step-rows"));
    if (!view || !part)
        return false;
    // Mapping to the viewport takes the scroll position into account. The part must lie inside the
    // viewport's widget tree, which mapTo() requires. A field cut off at the edge still passes
    // while its centre is visible.
    const QPoint centre = part->mapTo(view->viewport(), part->rect().center());
    return view->viewport()->rect().contains(centre);
}

// Every field of a row lies in view at the wizard's width, and a click on it
// gives it the keys: the row is filled with the pointer and the keyboard only.
TEST_F(MatrixWizardTest, EveryFieldOfBothStepsIsInViewAndTakesTheKeys)
{
    open({matrixDevice()}, {});
    auto* wizard = openWizard(5);
    QWidget* source = wizard->sourceStep()->row(0);
    for (const QString& key : {QStringLiteral("row-name"), QStringLiteral("row-value"), QStringLiteral("row-color"), QStringLiteral("row-icon")})
        EXPECT_TRUE(shownInStep(wizard->sourceStep(), source->findChild<QWidget*>(key))) << qPrintable(key);
    QWidget* value = rowInput(source, QStringLiteral("row-value"))->field();
    clickWidget(value);
    // QTest sends keys to the widget it is given even without focus, so focus from the click has
    // to be checked separately.
    ASSERT_TRUE(value->hasFocus());
    QTest::keyClicks(value, QStringLiteral("1"));
    toSinkStep(wizard);
    panel::detail::SinkButtonsStep* sinks = wizard->sinkStep();
    pickDevice(sinks->deviceSelector(), deviceLabel(matrixDevice()));
    QWidget* sink = sinks->row(0);
    EXPECT_TRUE(shownInStep(sinks, sink->findChild<QWidget*>(QStringLiteral("row-icon"))));
    // These four inputs are what a sink must have besides its device. One character in each is
    // enough to enable Create below.
    for (const QString& key : {QStringLiteral("row-set"), QStringLiteral("row-set-null"), QStringLiteral("row-get"), QStringLiteral("row-result")}) {
        QWidget* field = rowInput(sink, key)->field();
        ASSERT_TRUE(shownInStep(sinks, field)) << qPrintable(key);
        clickWidget(field);
        ASSERT_TRUE(field->hasFocus()) << qPrintable(key);
        QTest::keyClicks(field, QStringLiteral("X"));
    }
    EXPECT_TRUE(submitButtonOf(sinks)->isButtonEnabled());
}

TEST_F(MatrixWizardTest, CancelAndCloseHandNothingOver)
{
    open({}, {});
    auto* wizard = openWizard(3);
    // The help button explains the matrix buttons.
    EXPECT_NE(topDialog()->findChild<QWidget*>(QStringLiteral("dialog-help")), nullptr);
    // The help of the dialog is tied to a button type through this step object, which is found as
    // a child of the dialog.
    const auto* help = topDialog()->findChild<EditGuideStep*>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->buttonType(), TouchButtonType::matrix);
    press(cancelButtonOf(wizard->sourceStep()));
    // The first wizard is closed by Cancel, so a second one is opened to try the close button;
    // `wizard` must not be used after this.
    openWizard(3);
    press(topDialog()->findChild<ButtonBase*>(QStringLiteral("dialog-close")));
    EXPECT_EQ(dialogCount(), 0);
    EXPECT_EQ(calls, 0);
}

// ---- The Slide Layout wizard ----

class SpecialWizardTest : public PageEditingTest {
protected:
    // `sinks` opens the wizard at its second step. The page is moved on to the dialog; a test that
    // wants to look at it later keeps its own shared pointer.
    UiMatrixSpecialButtonsDialogContent* openWizard(std::shared_ptr<TouchPage> slide, bool sinks = false)
    {
        showSpecialMatrixDialog(
            sinks, [this](std::shared_ptr<TouchPage> page) { saved = std::move(page); }, std::move(slide));
        settle();
        return top<UiMatrixSpecialButtonsDialogContent>();
    }
    // A page without elements whose layout is set to the matrix type.
    static std::shared_ptr<TouchPage> slidePage()
    {
        auto slide = page({});
        slide->layout->type = TouchLayoutPositionType::matrix;
        return slide;
    }
    std::shared_ptr<TouchPage> saved;
};

// The wizard keeps at least one source by locking the delete button of whichever row is first. The
// lock belongs to the position, not to the button in it.
TEST_F(SpecialWizardTest, TheFirstRowStaysAndMovesWithItsRow)
{
    open({}, {});
    auto* wizard = openWizard(slidePage());
    panel::detail::SourceButtonsStep* sources = wizard->sourceStep();
    EXPECT_FALSE(rowButton(sources->row(0), QStringLiteral("row-delete"))->isButtonEnabled());
    press(sources->addButton());
    press(sources->addButton());
    EXPECT_EQ(sources->note(), QStringLiteral("Note: You can create 3/18 Source buttons."));
    // Kept to compare by identity after the move, as names alone would not prove that the same
    // button travelled.
    const auto third = wizard->sources().at(2);
    // Dragged to the top: the new first row can't be deleted, the old one can.
    sources->changeOrder(2, 0);
    settle();
    EXPECT_EQ(wizard->sources().first(), third);
    EXPECT_FALSE(rowButton(sources->row(0), QStringLiteral("row-delete"))->isButtonEnabled());
    EXPECT_TRUE(rowButton(sources->row(1), QStringLiteral("row-delete"))->isButtonEnabled());
    // Deleting row 2 of 3 renumbers the last row.
    press(rowButton(sources->row(1), QStringLiteral("row-delete")));
    // The order was third, first, second. Without the middle one, the second button is now in row
    // 2 and its caption has to follow.
    const auto* label = sources->row(1)->findChild<QWidget*>(QStringLiteral("row-name"))->findChild<UiLabeled*>();
    EXPECT_EQ(label->label(), QStringLiteral("Button Name 2:"));
    EXPECT_EQ(sources->note(), QStringLiteral("Note: You can create 2/18 Source buttons."));
}

TEST_F(SpecialWizardTest, EighteenRowsPerListAndAnIconOnEveryRow)
{
    open({}, {});
    auto* wizard = openWizard(slidePage());
    panel::detail::SourceButtonsStep* sources = wizard->sourceStep();
    // Starts at 1 because the wizard opens with one row: 17 additions make 18.
    for (int i = 1; i < 18; ++i)
        sources->add();
    settle();
    EXPECT_EQ(wizard->sources().size(), 18);
    EXPECT_FALSE(sources->addButton()->isButtonEnabled());
    EXPECT_EQ(sources->note(), QStringLiteral("Note: You can create 18/18 Source buttons."));
    for (int i = 0; i < 18; ++i)
        rowInput(sources->row(i), QStringLiteral("row-value"))->controller()->setText(QString::number(i));
    settle();
    EXPECT_TRUE(submitButtonOf(sources)->isButtonEnabled());
    // Takes the icon off the fifth row. The values are all set, so this single missing icon is
    // what disables Next.
    press(sources->row(4)->findChild<panel::detail::IconPicker*>()->preview()->deleteButton());
    EXPECT_FALSE(submitButtonOf(sources)->isButtonEnabled());
    // The sink step can be asked while the source step is shown, since this wizard keeps both.
    EXPECT_TRUE(wizard->sinkStep()->addButton()->isButtonEnabled()) << "the other list has its own 18";
}

// Edits an existing page in place: the same page and the same sink object come out, with the
// device and the page count written into them.
TEST_F(SpecialWizardTest, OpensAtTheSinksOfAPageWithTheirDevice)
{
    const TouchDevice switcher = matrixDevice();
    auto slide = slidePage();
    const TouchIcon icon = *TouchPresets::icons().buttonIcon(QStringLiteral("In"));
    const auto source
        = std::make_shared<SourceTouchButton>(SourceTouchButton::Options{.icon = icon, .name = QStringLiteral("A"), .value = QStringLiteral("1")});
    const auto sink = std::make_shared<SinkTouchButton>(SinkTouchButton::Options{.icon = icon, .name = QStringLiteral("S"), .device = switcher.uuid});
    // The sources stand before the sinks, and the two counts set below match that split.
    slide->layout->elements = {element(source), element(sink)};
    slide->layout->sourceButtonCount = 1;
    slide->layout->sinkButtonCount = 1;
    open({switcher}, {});
    auto* wizard = openWizard(slide, true);
    // Page 1 of the pager is the sink step; the source step is page 0.
    ASSERT_TRUE(waitUntil([&] { return wizard->pager()->currentPage() == 1; }));
    EXPECT_EQ(wizard->note(), QStringLiteral("Note: You can create 1/18 Sink buttons."));
    // The UUID stored in the sink is looked up among the configured devices, so the selector
    // starts with the right one.
    EXPECT_EQ(wizard->rememberedDevice()->uuid, switcher.uuid);
    EXPECT_EQ(wizard->sinks().first(), sink);
    // Back and Next show the same rows and device; Back wrote the UUID.
    wizard->sinkStep()->onPageCountChanged(2);
    press(cancelButtonOf(wizard->sinkStep()));
    EXPECT_EQ(wizard->note(), QStringLiteral("Note: You can create 1/18 Source buttons."));
    press(submitButtonOf(wizard->sourceStep()));
    EXPECT_EQ(wizard->sinkStep()->selectedDevice()->uuid, switcher.uuid);
    EXPECT_EQ(sink->device, switcher.uuid);
    // The sink came without commands, and Create stays disabled until they are filled.
    fillSink(wizard->sinkStep()->row(0), QStringLiteral("1"));
    press(submitButtonOf(wizard->sinkStep()));
    ASSERT_EQ(saved, slide);
    // The 2 passed to onPageCountChanged() before going back outlived the change of steps and was
    // written on Create.
    EXPECT_EQ(slide->layout->sinkPerCount, 2);
    EXPECT_EQ(slide->layout->elements.at(1)->button, sink);
}

TEST_F(SpecialWizardTest, AMissingOrHexDeviceKeepsCreateDisabled)
{
    TouchDevice hex = matrixDevice(CommandFormat::hex);
    auto slide = slidePage();
    // The UUID matches none of the configured devices, as happens when a device is removed after
    // the page was made.
    const auto sink = std::make_shared<SinkTouchButton>(SinkTouchButton::Options{.name = QStringLiteral("S"), .device = QStringLiteral("gone")});
    slide->layout->elements = {element(std::make_shared<SourceTouchButton>(SourceTouchButton::Options{.value = QStringLiteral("1")})), element(sink)};
    slide->layout->sourceButtonCount = 1;
    slide->layout->sinkButtonCount = 1;
    open({hex}, {});
    auto* wizard = openWizard(slide, true);
    settle();
    EXPECT_FALSE(wizard->rememberedDevice().has_value()) << "a device no longer configured is not preselected";
    fillSink(wizard->sinkStep()->row(0), QStringLiteral("1"));
    EXPECT_FALSE(submitButtonOf(wizard->sinkStep())->isButtonEnabled());
    // A hex device can be picked from the list, but the selector then reports it as unsupported.
    pickDevice(wizard->sinkStep()->deviceSelector(), deviceLabel(hex));
    EXPECT_EQ(wizard->sinkStep()->deviceSelector()->body()->error(), QStringLiteral("Device using hex format are not supported."));
    EXPECT_FALSE(submitButtonOf(wizard->sinkStep())->isButtonEnabled());
}

} // namespace
} // namespace panel::test
