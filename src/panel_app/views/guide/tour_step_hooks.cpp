#include "panel_app/views/guide/tour_step_hooks.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/value/layout_element_tap_type.h"
#include "panel_app/domain/value/touch_layout_type.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/platform/ui/guide_step.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/dialog/ui_create_dialog_content.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/guide/tour_step_table.h"
#include "panel_app/views/home/home_button_editing.h"
#include "panel_app/views/home/home_commands.h"
#include "panel_app/views/home/home_logic.h"
#include "panel_app/views/home/home_page_editing.h"

#include <QCoroTimer>

namespace panel::detail {

namespace {

using std::chrono::milliseconds;

HomeLogic* home()
{
    return StateContainer::instance().find<HomeLogic>();
}

void run(const std::function<void()>& action)
{
    if (action)
        action();
}

// The second layout element of the current page: the one cell the tour
// adds its button to.
std::shared_ptr<TouchLayoutElement> tourCell()
{
    HomeLogic* logic = home();
    if (!logic || !logic->currentPage() || !logic->currentPage()->layout)
        return nullptr;
    const auto& elements = logic->currentPage()->layout->elements;
    return elements.size() > 1 ? elements[1] : nullptr;
}

using Action = std::function<void()> GuideStepActions::*;
using Wait = milliseconds Timings::*;

// What a hook does: most run one of the step's actions, some then wait for
// what the action opens; the rest are the few steps' own.
template<Action action>
QCoro::Task<> runAction(QPointer<GuideStep>, GuideStepActions actions)
{
    run(actions.*action);
    co_return;
}

template<Action action, Wait wait>
QCoro::Task<> runActionAndWait(QPointer<GuideStep>, GuideStepActions actions)
{
    run(actions.*action);
    co_await QCoro::sleepFor(Timings::current().*wait);
}

// The add panel open again.
QCoro::Task<> reopenAddPanel(QPointer<GuideStep>, GuideStepActions)
{
    if (HomeLogic* logic = home())
        logic->onAddButtonTap(true);
    co_await QCoro::sleepFor(Timings::current().tourReopenWait);
}

// The configuration closed and the create dialog open again, on its device page.
QCoro::Task<> reopenCreateDialogAtItsDevices(QPointer<GuideStep>, GuideStepActions)
{
    if (hasApp())
        co_await app().setConfig(nullptr);
    if (HomeLogic* logic = home())
        logic->commands().onConfigurationNew();
    co_await QCoro::sleepFor(Timings::current().tourOpenWait);
    // The dialog just opened registered its controller.
    if (auto* create = StateContainer::instance().find<UiCreateDialogContentLogic>())
        create->changeStep(2);
    else
        Log::warning(QStringLiteral("The tour found no create dialog to show its device page."));
}

// The pages removed and one page of nine cells added again.
QCoro::Task<> restartWithOneEmptyPage(QPointer<GuideStep>, GuideStepActions)
{
    HomeLogic* logic = home();
    if (hasApp() && app().config() && logic) {
        logic->onPageSelected(nullptr);
        app().config()->editPages([](QList<std::shared_ptr<TouchPage>>& pages) {
            pages.clear();
            return true;
        });
        logic->pageEditing().onPageAdd(TouchLayoutType::uniform3x3);
    }
    co_await QCoro::sleepFor(Timings::current().tourReopenWait);
}

// The step's dialog closed and the cell tapped to add again: its button types show.
QCoro::Task<> closeEditorAndTapTheCell(QPointer<GuideStep> step, GuideStepActions)
{
    UiDialog::close(step->target());
    co_await QCoro::sleepFor(Timings::current().tourOpenWait);
    if (const auto cell = tourCell()) {
        if (HomeLogic* logic = home())
            logic->onLayoutElementTapEvent(LayoutElementTapType::add, cell);
        co_await QCoro::sleepFor(Timings::current().tourOpenWait);
    }
}

// A set & get button added to the cell again, its editor open.
QCoro::Task<> addTheCellsButton(QPointer<GuideStep>, GuideStepActions)
{
    if (HomeLogic* logic = home())
        logic->buttonEditing().onTouchButtonAdd(TouchButtonType::setOnly, tourCell());
    co_await QCoro::sleepFor(Timings::current().tourOpenWait);
}

// When a hook runs: as its step is entered from anywhere, or from the step
// before it (going on) or after it (coming back); as it is left for the
// step after it, for the step before it, or as the tour closes.
enum class When { entered, enteredGoingOn, enteredComingBack, leftGoingOn, leftGoingBack, leftClosing };

struct TourHook {
    int step; // the step's number
    When when;
    QCoro::Task<> (*hook)(QPointer<GuideStep> step, GuideStepActions actions);
};

using A = GuideStepActions;
using T = Timings;

// Every hook that matches runs, in this order.
const TourHook tourHooks[] = {
    {8, When::entered, runAction<&A::onClear>},
    {9, When::entered, runAction<&A::onFill>},
    {17, When::enteredComingBack, reopenAddPanel},
    {19, When::entered, runAction<&A::onFill>},
    {19, When::enteredComingBack, runAction<&A::onExit>},
    {20, When::enteredComingBack, runAction<&A::onRemovePages>},
    {27, When::enteredGoingOn, runAction<&A::onFill>},
    {27, When::enteredComingBack, runAction<&A::onFill>},

    {4, When::leftGoingOn, runActionAndWait<&A::onCreate, &T::tourCreateDialogWait>},
    {7, When::leftGoingOn, runAction<&A::onSelect>},
    {8, When::leftGoingBack, runActionAndWait<&A::onReturn, &T::tourOpenWait>},
    {9, When::leftGoingOn, runActionAndWait<&A::onCreate, &T::tourCreatedWait>},
    {10, When::leftGoingBack, reopenCreateDialogAtItsDevices},
    {13, When::leftGoingOn, runActionAndWait<&A::onAdd, &T::tourAddPanelWait>},
    {17, When::leftGoingOn, runActionAndWait<&A::onSelect, &T::tourOpenWait>},
    {19, When::leftGoingOn, runAction<&A::onSave>},
    {19, When::leftGoingBack, runAction<&A::onClear>},
    {20, When::leftGoingOn, runAction<&A::onAddPages>},
    {20, When::leftGoingBack, restartWithOneEmptyPage},
    {23, When::leftGoingOn, runActionAndWait<&A::onAdd, &T::tourOpenWait>},
    {25, When::leftGoingOn, runActionAndWait<&A::onSelect, &T::tourOpenWait>},
    {26, When::leftGoingBack, closeEditorAndTapTheCell},
    {27, When::leftGoingOn, runAction<&A::onSave>},
    {27, When::leftGoingBack, runAction<&A::onClear>},
    {28, When::leftGoingBack, addTheCellsButton},
    {29, When::leftGoingOn, runAction<&A::onToggle>},
    {31, When::leftGoingOn, runAction<&A::onToggle>},
    {35, When::leftClosing, runAction<&A::onFinish>},
};

// Whether a hook of the step at `order` runs as it is entered from, or
// left for, `other` (the tour closed: 0).
bool runsAt(When when, bool entering, int order, int other)
{
    switch (when) {
    case When::entered:
        return entering;
    case When::enteredGoingOn:
        return entering && other == order - 1;
    case When::enteredComingBack:
        return entering && other == order + 1;
    case When::leftGoingOn:
        return !entering && other == order + 1;
    case When::leftGoingBack:
        return !entering && other == order - 1;
    case When::leftClosing:
        return !entering && other == 0;
    }
    return false;
}

QCoro::Task<> runHooks(QPointer<GuideStep> step, bool entering, int number, int other)
{
    if (!step)
        co_return;
    const GuideStepActions actions = step->actions();
    const int order = tourStepDefinition(number).order();
    for (const TourHook& hook : tourHooks) {
        if (hook.step != number || !runsAt(hook.when, entering, order, other))
            continue;
        QCoro::Task<> running = hook.hook(step, actions);
        co_await std::move(running);
    }
}

} // namespace

QCoro::Task<> tourStepEntered(QPointer<GuideStep> step, int number, int fromOrder)
{
    return runHooks(std::move(step), true, number, fromOrder);
}

QCoro::Task<> tourStepLeft(QPointer<GuideStep> step, int number, int toOrder)
{
    return runHooks(std::move(step), false, number, toOrder);
}

} // namespace panel::detail
