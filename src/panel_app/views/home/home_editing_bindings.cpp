/*
 * Gathers the controller's editing calls into one struct of callbacks, so a control can start an
 * edit without knowing HomeLogic or its parts. Adding toggles the panel on the controller itself;
 * page operations go to its page part, button operations to its button part. Every callback holds
 * a guarded pointer, not a reference.
 */
#include "panel_app/views/home/home_editing_bindings.h"

#include "panel_app/views/home/home_button_editing.h"
#include "panel_app/views/home/home_logic.h"
#include "panel_app/views/home/home_page_editing.h"

#include <QPointer>

namespace panel {

HomeEditing HomeEditing::of(HomeLogic& home)
{
    QPointer<HomeLogic> logic(&home);
    HomeEditing editing;
    editing.onAddButtonTap = [logic](std::optional<bool> visible) {
        if (logic)
            logic->onAddButtonTap(visible);
    };
    editing.onPageOrder = [logic](qsizetype from, qsizetype to) {
        if (logic)
            logic->pageEditing().onPageOrder(from, to);
    };
    editing.onPageDelete = [logic](Page page) {
        if (logic)
            logic->pageEditing().onPageDelete(std::move(page));
    };
    editing.onPageAdd = [logic](TouchLayoutType type) {
        if (logic)
            logic->pageEditing().onPageAdd(type);
    };
    editing.onPageTabEdit = [logic](Page page) {
        if (logic)
            logic->pageEditing().onPageTabEdit(std::move(page));
    };
    editing.onListEdit = [logic](bool sinks, Page page) {
        if (logic)
            logic->pageEditing().onListEdit(sinks, std::move(page));
    };
    editing.onLayoutElementSwap = [logic](Element target, Element dropped) {
        if (logic)
            logic->buttonEditing().onLayoutElementSwap(std::move(target), std::move(dropped));
    };
    // Once the controller is gone this answers false, so paste shows as unavailable; the other
    // callbacks then simply do nothing. A copy of the struct may therefore outlive the controller.
    editing.buttonPasteEnabled = [logic] { return logic && logic->buttonEditing().buttonPasteEnabled(); };
    editing.onTouchButtonAdd = [logic](TouchButtonType type) {
        if (logic)
            logic->buttonEditing().onTouchButtonAdd(type);
    };
    return editing;
}

} // namespace panel
