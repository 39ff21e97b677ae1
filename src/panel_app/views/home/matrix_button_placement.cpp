/*
 * Fills the empty elements of a grid page with a batch of finished buttons and enrols them in the
 * page's all-in-one button, if it has one. Counting and placing use the same test for a free
 * element, present but without a button, so the count tells how much of a batch will fit.
 */
#include "panel_app/views/home/matrix_button_placement.h"

#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/source_and_sink_touch_button.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/home/runtime/all_in_one_membership.h"
#include "panel_app/views/home/runtime/button_log_text.h"

namespace panel {

qsizetype countFreeElements(const TouchLayout& layout)
{
    return std::count_if(layout.elements.cbegin(), layout.elements.cend(), [](const auto& element) { return element && !element->button; });
}

qsizetype placeMatrixButtons(TouchLayout& layout, const QList<std::shared_ptr<SourceAndSinkTouchButton>>& buttons)
{
    const std::shared_ptr<AllInOneTouchButton> allInOne = getAllInOneButton(layout);
    qsizetype placed = 0;
    for (const std::shared_ptr<TouchLayoutElement>& element : layout.elements) {
        if (placed >= buttons.size())
            break;
        if (!element || element->button)
            continue;
        // The counter doubles as the index of the next button: with two buttons and elements free,
        // taken, free, the first and third elements are filled and 2 is returned.
        const std::shared_ptr<SourceAndSinkTouchButton>& button = buttons.at(placed++);
        element->button = button;
        Log::info(QStringLiteral("Add a new button: #%1(%2).").arg(ButtonLogText::hashCode(button.get()), ButtonLogText::typeText(*button)));
        if (allInOne)
            appendMember(*allInOne, element);
    }
    return placed;
}

} // namespace panel
