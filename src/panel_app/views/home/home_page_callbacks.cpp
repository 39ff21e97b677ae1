/*
 * Builds the set of handlers through which page views report taps, holds, swaps, matrix drags and
 * side light changes. Each handler carries its own guarded pointer and forwards the report to the
 * controller, its button editing or the application state, and a report that finds no receiver is
 * dropped.
 */
#include "panel_app/views/home/home_page_callbacks.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/views/home/home_button_editing.h"
#include "panel_app/views/home/home_logic.h"

#include <QPointer>

namespace panel {

TouchPageCallbacks homePageCallbacks(HomeLogic& home)
{
    // The views may report after the controller is gone (at exit): each
    // report finds it again.
    QPointer<HomeLogic> controller(&home);
    return {
        .onTapEvent =
            [controller](LayoutElementTapType type, const TouchPageCallbacks::Element& element) {
                if (controller)
                    controller->onLayoutElementTapEvent(type, element);
            },
        .onHold =
            [controller](const TouchPageCallbacks::Element& element, bool held) {
                if (controller)
                    controller->onLayoutElementHold(element, held);
            },
        .onSwap =
            [controller](const TouchPageCallbacks::Element& target, const TouchPageCallbacks::Element& dropped) {
                // The editing object is fetched through the controller on each report, so this one
                // check covers both.
                if (controller)
                    controller->buttonEditing().onLayoutElementSwap(target, dropped);
            },
        .onMatrixDrag =
            [controller](const TouchPageCallbacks::Element& sink, const TouchPageCallbacks::Element& source) {
                if (controller)
                    controller->onLayoutElementMatrixDrag(sink, source);
            },
        .turnOnSideLight =
            [controller](const TouchColor& color) {
                // Two things can be missing here, the controller or its state; either gives null
                // and the light is left as it is.
                if (AppLogic* state = controller ? controller->state() : nullptr)
                    state->turnOnSideLight(color);
            },
        .turnOffSideLight =
            [controller] {
                if (AppLogic* state = controller ? controller->state() : nullptr)
                    state->turnOffSideLight();
            },
    };
}

} // namespace panel
