#pragma once

#include "panel_app/domain/value/touch_button_type.h"
#include "panel_app/domain/value/touch_layout_type.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace panel {

class HomeLogic;
class TouchLayoutElement;
class TouchPage;

// The editing operations of the home controller that the screens hand to
// their controls. Bound in one place, so a screen never asks which of them
// the program offers yet: an operation it doesn't is empty, and the control
// does nothing (or is not offered).
struct HomeEditing {
    using Element = std::shared_ptr<TouchLayoutElement>;
    using Page = std::shared_ptr<TouchPage>;

    std::function<void(std::optional<bool> visible)> onAddButtonTap;
    std::function<void(TouchLayoutType type)> onPageAdd;
    std::function<void(TouchButtonType type)> onTouchButtonAdd;
    std::function<void(qsizetype from, qsizetype to)> onPageOrder;
    std::function<void(Page page)> onPageTabEdit;
    std::function<void(Page page)> onPageDelete;
    std::function<void(Element target, Element dropped)> onLayoutElementSwap;
    std::function<void(bool sinks, Page page)> onListEdit;
    std::function<bool()> buttonPasteEnabled;

    static HomeEditing of(HomeLogic& home);
};

} // namespace panel
