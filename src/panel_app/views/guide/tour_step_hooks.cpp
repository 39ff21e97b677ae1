#include "panel_app/views/guide/tour_step_hooks.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/value/layout_element_tap_type.h"
#include "panel_app/domain/value/touch_layout_type.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/platform/timings.h"
#include "panel_app/platform/ui/guide_step.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/dialog/ui_create_dialog_content.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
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

// Waits, then tells whether the step still lives.
QCoro::Task<bool> waitFor(QPointer<GuideStep> step, milliseconds wait)
{
    co_await QCoro::sleepFor(wait);
    co_return !step.isNull();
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

} // namespace

QCoro::Task<> tourStepEntered(QPointer<GuideStep> step, int number, int fromOrder)
{
    if (!step)
        co_return;
    const GuideStepActions actions = step->actions();
    const Timings& timings = Timings::current();
    switch (number) {
    case 8:
        run(actions.onClear);
        break;
    case 9:
        run(actions.onFill);
        break;
    case 17:
        if (fromOrder == 17) {
            if (HomeLogic* logic = home())
                logic->onAddButtonTap(true);
            co_await waitFor(step, timings.tourReopenWait);
        }
        break;
    case 19:
        run(actions.onFill);
        if (fromOrder == 19)
            run(actions.onExit);
        break;
    case 20:
        if (fromOrder == 20)
            run(actions.onRemovePages);
        break;
    case 27:
        if (fromOrder == 25 || fromOrder == 27)
            run(actions.onFill);
        break;
    default:
        break;
    }
}

QCoro::Task<> tourStepLeft(QPointer<GuideStep> step, int number, int toOrder)
{
    if (!step)
        co_return;
    const GuideStepActions actions = step->actions();
    const Timings& timings = Timings::current();
    switch (number) {
    case 4:
        if (toOrder == 5) {
            run(actions.onCreate);
            co_await waitFor(step, timings.tourCreateDialogWait);
        }
        break;
    case 7:
        if (toOrder == 7)
            run(actions.onSelect);
        break;
    case 8:
        if (toOrder == 6) {
            run(actions.onReturn);
            co_await waitFor(step, timings.tourOpenWait);
        }
        break;
    case 9:
        if (toOrder == 9) {
            run(actions.onCreate);
            co_await waitFor(step, timings.tourCreatedWait);
        }
        break;
    case 10:
        if (toOrder == 8) {
            if (hasApp())
                co_await app().setConfig(nullptr);
            if (HomeLogic* logic = home())
                logic->commands().onConfigurationNew();
            co_await QCoro::sleepFor(timings.tourOpenWait);
            // The dialog just opened registered its controller.
            if (auto* create = StateContainer::instance().find<UiCreateDialogContentLogic>())
                create->changeStep(2);
            else
                Log::warning(QStringLiteral("The tour found no create dialog to show its device page."));
        }
        break;
    case 13:
        if (toOrder == 13) {
            run(actions.onAdd);
            co_await waitFor(step, timings.tourAddPanelWait);
        }
        break;
    case 17:
        if (toOrder == 17) {
            run(actions.onSelect);
            co_await waitFor(step, timings.tourOpenWait);
        }
        break;
    case 19:
        if (toOrder == 19)
            run(actions.onSave);
        else if (toOrder == 17)
            run(actions.onClear);
        break;
    case 20:
        if (toOrder == 20) {
            run(actions.onAddPages);
        } else if (toOrder == 18) {
            HomeLogic* logic = home();
            if (hasApp() && app().config() && logic) {
                logic->onPageSelected(nullptr);
                app().config()->editPages([](QList<std::shared_ptr<TouchPage>>& pages) {
                    pages.clear();
                    return true;
                });
                logic->pageEditing().onPageAdd(TouchLayoutType::uniform3x3);
            }
            co_await QCoro::sleepFor(timings.tourReopenWait);
        }
        break;
    case 23:
    case 25:
        if (toOrder == number) {
            run(number == 23 ? actions.onAdd : actions.onSelect);
            co_await QCoro::sleepFor(timings.tourOpenWait);
        }
        break;
    case 26:
        if (toOrder == 24) {
            UiDialog::close(step->target());
            co_await QCoro::sleepFor(timings.tourOpenWait);
            if (const auto cell = tourCell()) {
                if (HomeLogic* logic = home())
                    logic->onLayoutElementTapEvent(LayoutElementTapType::add, cell);
                co_await QCoro::sleepFor(timings.tourOpenWait);
            }
        }
        break;
    case 27:
        if (toOrder == 27)
            run(actions.onSave);
        else if (toOrder == 25)
            run(actions.onClear);
        break;
    case 28:
        if (toOrder == 26) {
            if (HomeLogic* logic = home())
                logic->buttonEditing().onTouchButtonAdd(TouchButtonType::setOnly, tourCell());
            co_await QCoro::sleepFor(timings.tourOpenWait);
        }
        break;
    case 29:
    case 31:
        if (toOrder == number)
            run(actions.onToggle);
        break;
    case 35:
        if (toOrder == 0)
            run(actions.onFinish);
        break;
    default:
        break;
    }
}

} // namespace panel::detail
