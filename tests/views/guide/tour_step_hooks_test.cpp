/*
 * Runs single tour steps outside the tour and notes which actions their hooks call. Each
 * parameterised case builds one step with recording actions, activates or deactivates it for a
 * neighbouring order, and compares the names noted with the expected list. Further tests give a
 * step no actions at all, or delete its widget from within an action, and require that the hook
 * still comes to its end. The last test checks the table that maps step numbers to orders, on
 * which the cases rest: the two differ by one from number 6 on.
 */
#include "panel_app/platform/core/timings.h"
#include "panel_app/views/guide/app_guide_step.h"
#include "panel_app/views/guide/tour_step_table.h"

#include "support/app_test.h"
#include "support/wait.h"

#include <QStringList>
#include <QWidget>

namespace panel::test {
namespace {

// Which of a step's actions its hook runs, entered from or left for an order.
struct HookCase {
    // The step's number, not its order. There is no number 5, so from 6 on the order is one less:
    // number 7 has order 6.
    int number;
    bool entering;
    // An order, not a number, and it tells the direction. Number 8 has order 7: entered from 6 it
    // is reached forward, entered from 8 it is reached by going back.
    int otherOrder;
    // The expected names in the order they run; empty when the move must run nothing.
    QStringList ran;
};

// GoogleTest prints a failing parameter through this operator, so the report names the move
// instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const HookCase& c)
{
    return out << "step " << c.number << (c.entering ? " entered from " : " left for ") << c.otherOrder;
}

class TourStepHooksTest : public AppTest, public ::testing::WithParamInterface<HookCase> {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Starts from default values, not from Timings::current(), and shortens the five waits of
        // the tour to 5 ms, so that the many cases stay quick.
        Timings timings;
        timings.tourCreateDialogWait = std::chrono::milliseconds(5);
        timings.tourOpenWait = std::chrono::milliseconds(5);
        timings.tourCreatedWait = std::chrono::milliseconds(5);
        timings.tourAddPanelWait = std::chrono::milliseconds(5);
        timings.tourReopenWait = std::chrono::milliseconds(5);
        Timings::set(timings);
    }

    // Every action the wrappers take, each noting its name when it runs.
    GuideStepActions recording()
    {
        // Keeps the bare pointer, which is fine for the string literals passed below, as they live
        // as long as the program. A temporary string would dangle by the time the action runs.
        const auto note = [this](const char* name) { return [this, name] { ran << QString::fromLatin1(name); }; };
        return {.onCreate = note("onCreate"),
            .onSelect = note("onSelect"),
            .onReturn = note("onReturn"),
            .onClear = note("onClear"),
            .onFill = note("onFill"),
            .onAdd = note("onAdd"),
            .onSave = note("onSave"),
            .onExit = note("onExit"),
            .onAddPages = note("onAddPages"),
            .onRemovePages = note("onRemovePages"),
            .onToggle = note("onToggle"),
            .onFinish = note("onFinish")};
    }

    // Filled by the actions in the order they run, so a comparison also catches two actions that
    // changed places.
    QStringList ran;
};

TEST_P(TourStepHooksTest, RunsOnlyTheActionsOfItsMove)
{
    const HookCase& c = GetParam();
    QWidget part;
    auto* step = new TourStep(&part, c.number, recording());
    EXPECT_EQ(step->order(), panel::detail::tourStepDefinition(c.number).order());
    // runTask() runs the hook to its end, waits included, so an action that comes after a wait is
    // in the list before it is compared.
    if (c.entering)
        runTask(step->activate(c.otherOrder));
    else
        runTask(step->deactivate(c.otherOrder));
    EXPECT_EQ(ran, c.ran);
}

// Read each case through the shift between number and order. Number 19 has order 18: entered from
// 17 it fills the dialog, entered from 19 it fills it and runs onExit, left for 19 it saves, left
// for 17 it clears. Number 35 has order 34, and 0 as the other order means no step: leaving it for
// 0 finishes the tour, leaving it for 33 runs nothing.
INSTANTIATE_TEST_SUITE_P(Hooks, TourStepHooksTest,
    ::testing::Values(
        // Steps without hooks do nothing either way.
        HookCase{1, true, 0, {}}, HookCase{3, false, 4, {}}, HookCase{6, false, 6, {}}, HookCase{33, true, 31, {}},
        HookCase{4, false, 5, {"onCreate"}}, HookCase{4, false, 3, {}}, HookCase{4, true, 5, {}}, HookCase{7, false, 7, {"onSelect"}},
        HookCase{7, false, 5, {}}, HookCase{8, true, 6, {"onClear"}}, HookCase{8, true, 8, {"onClear"}}, HookCase{8, false, 6, {"onReturn"}},
        HookCase{8, false, 8, {}}, HookCase{9, true, 7, {"onFill"}}, HookCase{9, true, 9, {"onFill"}}, HookCase{9, false, 9, {"onCreate"}},
        HookCase{9, false, 7, {}}, HookCase{13, false, 13, {"onAdd"}}, HookCase{13, false, 11, {}}, HookCase{17, false, 17, {"onSelect"}},
        HookCase{17, false, 15, {}}, HookCase{19, true, 17, {"onFill"}}, HookCase{19, true, 19, {"onFill", "onExit"}},
        HookCase{19, false, 19, {"onSave"}}, HookCase{19, false, 17, {"onClear"}}, HookCase{20, true, 20, {"onRemovePages"}},
        HookCase{20, true, 18, {}}, HookCase{20, false, 20, {"onAddPages"}}, HookCase{23, false, 23, {"onAdd"}}, HookCase{23, false, 21, {}},
        HookCase{25, false, 25, {"onSelect"}}, HookCase{25, false, 23, {}}, HookCase{27, true, 25, {"onFill"}}, HookCase{27, true, 27, {"onFill"}},
        HookCase{27, false, 27, {"onSave"}}, HookCase{27, false, 25, {"onClear"}}, HookCase{29, false, 29, {"onToggle"}}, HookCase{29, false, 27, {}},
        HookCase{31, false, 31, {"onToggle"}}, HookCase{31, false, 29, {}}, HookCase{35, false, 0, {"onFinish"}}, HookCase{35, false, 33, {}}));

TEST_F(AppTest, TourStepsRunWithoutTheirOptionalActions)
{
    // The page dialog's Save and exit may be absent; the hooks skip them.
    QWidget part;
    // Step 19 because its moves use four different actions, as its cases above show: onFill and
    // onExit on the way back in, onSave going on, onClear going back. All four are empty here, and
    // calling an empty std::function would throw.
    auto* step = new TourStep(&part, 19, {});
    runTask(step->activate(19));
    runTask(step->deactivate(19));
    runTask(step->deactivate(17));
    // Nothing to compare: reaching this line without an exception is the result.
    SUCCEED();
}

TEST_F(AppTest, TourHookStopsWhenItsStepDiesDuringItsWait)
{
    Timings timings;
    timings.tourCreateDialogWait = std::chrono::milliseconds(20);
    Timings::set(timings);
    auto* part = new QWidget;
    int created = 0;
    // The action deletes the widget the step was built on, so the hook must not touch the step
    // once the action has returned. A count of 1 shows that the action did run, and that the task
    // still came to its end.
    auto* step = new TourStep(part, 4, {.onCreate = [&] {
        ++created;
        delete part;
    }});
    runTask(step->deactivate(5));
    EXPECT_EQ(created, 1);
}

TEST(TourStepTable, NumbersTheStepsOneToThirtyFourInOrder)
{
    const QList<panel::detail::TourStepDefinition>& table = panel::detail::tourStepDefinitions();
    ASSERT_EQ(table.size(), 34);
    for (qsizetype i = 0; i < table.size(); ++i)
        EXPECT_EQ(table[i].order(), i + 1) << "step " << table[i].number;
    // The gap in the numbers: asking for step 5 throws instead of handing back a neighbour. The
    // constants below pin the shift on both sides of it: 4 stays 4, 6 becomes 5, 35 becomes 34.
    EXPECT_THROW(panel::detail::tourStepDefinition(5), std::out_of_range);
    EXPECT_EQ(AppGuideStep4::stepOrder, 4);
    EXPECT_EQ(AppGuideStep6::stepOrder, 5);
    EXPECT_EQ(AppGuideStep35::stepOrder, 34);
}

} // namespace
} // namespace panel::test
