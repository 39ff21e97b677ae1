#include "panel_app/views/home/layout_editing.h"

#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/source_and_sink_touch_button.h"
#include "panel_app/domain/button/touch_button_factory.h"
#include "panel_app/domain/config/all_in_one_cells.h"
#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/domain/time_based_uuid.h"
#include "panel_app/utils/helper/identity_hash.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/home/runtime/all_in_one_membership.h"

namespace panel {

namespace {

// Drops the entries of `allInOne` that stand for `cell`: the cell's own
// record or a record with its rectangle.
void dropMemberCell(AllInOneTouchButton& allInOne, const std::shared_ptr<TouchLayoutElement>& cell)
{
    for (qsizetype i = allInOne.touchLayoutElements.size() - 1; i >= 0; --i) {
        const std::shared_ptr<TouchLayoutElement>& entry = allInOne.touchLayoutElements[i];
        if (entry && (entry == cell || entry->position == cell->position))
            removeMemberEntryAt(allInOne, i);
    }
}

// Before `holder` gets the all-in-one button of `other`, `holder` must stop
// being one of its members.
void dropSelfMembership(const std::shared_ptr<TouchLayoutElement>& allInOneCell, const std::shared_ptr<TouchLayoutElement>& otherCell)
{
    auto allInOne = std::dynamic_pointer_cast<AllInOneTouchButton>(allInOneCell->button);
    if (!allInOne)
        return;
    const qsizetype before = allInOne->touchLayoutElements.size();
    dropMemberCell(*allInOne, otherCell);
    if (allInOne->touchLayoutElements.size() != before)
        Log::info(QStringLiteral("The all-in-one button #%1 was moved onto one of its members; that member was dropped.")
                      .arg(identityHashText(allInOne.get())));
}

} // namespace

bool swapElementButtons(const std::shared_ptr<TouchLayoutElement>& first, const std::shared_ptr<TouchLayoutElement>& second)
{
    if (!first || !second || first == second)
        return false;
    dropSelfMembership(first, second);
    dropSelfMembership(second, first);
    std::swap(first->button, second->button);
    return true;
}

std::shared_ptr<ITouchButton> deleteElementButton(TouchLayout& layout, TouchLayoutElement& element)
{
    std::shared_ptr<ITouchButton> button = element.button;
    if (!button)
        return nullptr;
    if (button->type() != TouchButtonType::allInOne) {
        if (countEligibleButtons(layout) <= 3) {
            // Too few buttons would be left to run one after the other.
            for (const std::shared_ptr<TouchLayoutElement>& cell : layout.elements) {
                if (cell && cell->button && cell->button->type() == TouchButtonType::allInOne)
                    cell->button.reset();
            }
        } else if (std::shared_ptr<AllInOneTouchButton> allInOne = getAllInOneButton(layout)) {
            removeMemberEntryAt(*allInOne, memberEntryIndex(*allInOne, element.position));
        }
    }
    element.button.reset();
    Log::info(QStringLiteral("The button #%1(%2) was deleted.").arg(identityHashText(button.get()), enumText(button->type())));
    return button;
}

std::optional<Json> copyElementButton(const TouchLayoutElement& element)
{
    if (!element.button)
        return std::nullopt;
    return element.button->toJson();
}

bool buttonPasteEnabled(bool editable, const std::optional<Json>& clipboard)
{
    return editable && clipboard && clipboard->is_object();
}

std::shared_ptr<ITouchButton> pasteButton(TouchLayout& layout, const std::shared_ptr<TouchLayoutElement>& element, const Json& clipboard)
{
    if (!element)
        return nullptr;
    std::shared_ptr<ITouchButton> button;
    try {
        button = TouchButtonFactory::fromJson(clipboard);
    } catch (const JsonReadError& error) {
        Log::warning(QStringLiteral("The copied button can't be pasted."), {.error = QString::fromUtf8(error.what())});
        return nullptr;
    }
    if (!button)
        return nullptr;
    if (auto matrixButton = std::dynamic_pointer_cast<SourceAndSinkTouchButton>(button))
        matrixButton->id = newTimeBasedUuid();
    element->button = button;

    if (button->type() == TouchButtonType::allInOne) {
        // Its members are copies of the cells of the page it came from: it
        // runs this page's cells at their rectangles now, not only once the
        // page has been saved and read again.
        takeCellsAsMembers(layout.elements);
        return button;
    }
    std::shared_ptr<AllInOneTouchButton> allInOne = getAllInOneButton(layout);
    if (!allInOne)
        return button;
    if (isPressAndReleaseButton(button.get())) {
        Log::info(QStringLiteral("_onTouchButtonWillPaste no add"));
        return button;
    }
    // A cell that already is a member keeps its one entry, or the run would
    // press its button twice.
    if (memberEntryIndex(*allInOne, element->position) < 0)
        appendMember(*allInOne, element);
    return button;
}

QString shapeTransformFailure()
{
    return QStringLiteral("Cannot operate this button:\nUnknown Error!");
}

std::optional<QString> transformElementShape(TouchLayout& layout, std::shared_ptr<TouchLayoutElement> element)
{
    const qsizetype index = element ? layout.elements.indexOf(element) : -1;
    if (index < 0)
        return shapeTransformFailure();

    const TouchRect old = element->position;
    TouchRect merged = old;
    std::shared_ptr<TouchLayoutElement> inserted;
    qsizetype otherIndex = -1;
    TouchButtonShape newShape = TouchButtonShape::entire;
    switch (element->shape) {
    case TouchButtonShape::entire: {
        if (layout.elements.size() >= ConfigLimits::maxElementsPerPage)
            return QStringLiteral("Cannot split this button:\nA page holds at most %1 buttons.").arg(ConfigLimits::maxElementsPerPage);
        const double middle = old.left + old.width() / 2;
        merged = {old.left, old.top, middle, old.bottom};
        newShape = TouchButtonShape::leftPart;
        inserted = std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{
            .position = {middle, old.top, old.right, old.bottom},
            .shape = TouchButtonShape::rightPart,
        });
        break;
    }
    case TouchButtonShape::leftPart:
    case TouchButtonShape::rightPart: {
        const bool left = element->shape == TouchButtonShape::leftPart;
        otherIndex = left ? index + 1 : index - 1;
        const TouchButtonShape otherShape = left ? TouchButtonShape::rightPart : TouchButtonShape::leftPart;
        const std::shared_ptr<TouchLayoutElement> other = layout.elements.value(otherIndex);
        // The page offers merging only beside an empty half; a layout read
        // from a file may have no such half at all.
        if (!other || other->shape != otherShape || other->button)
            return shapeTransformFailure();
        // The other half's outer edge, not the width doubled: a cell split
        // and merged again gets back exactly the rectangle it had.
        merged = left ? TouchRect{old.left, old.top, other->position.right, old.bottom}
                      : TouchRect{other->position.left, old.top, old.right, old.bottom};
        newShape = TouchButtonShape::entire;
        break;
    }
    }

    std::shared_ptr<AllInOneTouchButton> allInOne = getAllInOneButton(layout);
    const qsizetype member = allInOne ? memberEntryIndex(*allInOne, old) : -1;

    auto replacement = std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{
        .position = merged,
        .shape = newShape,
        .button = element->button,
    });
    layout.elements[index] = replacement;
    if (inserted)
        layout.elements.insert(index + 1, std::move(inserted));
    else
        layout.elements.removeAt(otherIndex);

    if (member >= 0) {
        std::shared_ptr<TouchLayoutElement>& entry = allInOne->touchLayoutElements[member];
        // The page's own record stays the member, so that later edits of the
        // cell reach the run; a record of its own just follows the rectangle.
        if (entry == element)
            entry = replacement;
        else
            entry->position = merged;
    }
    return std::nullopt;
}

} // namespace panel
