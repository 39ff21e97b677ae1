#pragma once

#include "panel_app/domain/value/layout_element_tap_type.h"

#include <functional>
#include <memory>

namespace panel {

class TouchLayoutElement;
class TouchPage;
struct TouchColor;

// What the page views report, bound by the workspace to the home controller
// (and the side light to the application state). The views decide nothing
// about devices or the configuration; a callback left empty does nothing.
struct TouchPageCallbacks {
    using Element = std::shared_ptr<TouchLayoutElement>;

    // A tap on the page's title.
    std::function<void()> onTitleTap;
    // (tap type, element): HomeLogic::onLayoutElementTapEvent.
    std::function<void(LayoutElementTapType type, const Element& element)> onTapEvent;
    // (element, held): a hold of a cell that repeats while held starts or
    // ends; HomeLogic::onLayoutElementHold.
    std::function<void(const Element& element, bool held)> onHold;
    // (drop target, dropped element) on a grid page: HomeButtonEditing::onLayoutElementSwap.
    std::function<void(const Element& target, const Element& dropped)> onSwap;
    // (sink element, dropped source element): HomeLogic::onLayoutElementMatrixDrag.
    std::function<void(const Element& sink, const Element& source)> onMatrixDrag;
    // (the sink list?, page): HomePageEditing::onListEdit.
    std::function<void(bool sink, const std::shared_ptr<TouchPage>& page)> onListEdit;
    // The side light while a source is dragged: AppLogic's turnOnSideLight
    // and turnOffSideLight.
    std::function<void(const TouchColor& color)> turnOnSideLight;
    std::function<void()> turnOffSideLight;
};

} // namespace panel
