#include "panel_app/views/home/home_editing_bindings.h"

#include "panel_app/views/home/home_logic.h"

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
            logic->onPageOrder(from, to);
    };
    editing.onPageDelete = [logic](Page page) {
        if (logic)
            logic->onPageDelete(std::move(page));
    };
    editing.onPageAdd = [logic](TouchLayoutType type) {
        if (logic)
            logic->onPageAdd(type);
    };
    editing.onPageTabEdit = [logic](Page page) {
        if (logic)
            logic->onPageTabEdit(std::move(page));
    };
    editing.onListEdit = [logic](bool sinks, Page page) {
        if (logic)
            logic->onListEdit(sinks, std::move(page));
    };
    editing.onLayoutElementSwap = [logic](Element target, Element dropped) {
        if (logic)
            logic->onLayoutElementSwap(std::move(target), std::move(dropped));
    };
    editing.buttonPasteEnabled = [logic] { return logic && logic->buttonPasteEnabled(); };
    editing.onTouchButtonAdd = [logic](TouchButtonType type) {
        if (logic)
            logic->onTouchButtonAdd(type);
    };
    return editing;
}

} // namespace panel
