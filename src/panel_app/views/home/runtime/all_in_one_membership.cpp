/*
 * Decides which cells an all-in-one button can run and edits its member list. Two parallel lists
 * carry the state: touchLayoutElements holds the entries and delayTimes the delay of the entry at
 * the same index. Appending and removing change both lists together, so later members keep their
 * own delays, and removal by rectangle goes through the same index lookup that answers membership.
 */
#include "panel_app/views/home/runtime/all_in_one_membership.h"

#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"

namespace panel {

bool isPressAndReleaseButton(const ITouchButton* button)
{
    const auto* setOnly = dynamic_cast<const SetOnlyTouchButton*>(button);
    // The cast gives null for a null button as well as for another kind, so both count as not
    // press and release.
    return setOnly && setOnly->mode == SetOnlyTouchButtonMode::pressAndRelease;
}

bool isEligibleButton(const ITouchButton* button)
{
    return button && !isPressAndReleaseButton(button);
}

int countEligibleButtons(const TouchLayout& layout)
{
    int count = 0;
    for (const std::shared_ptr<TouchLayoutElement>& element : layout.elements) {
        if (element && isEligibleButton(element->button.get()))
            ++count;
    }
    return count;
}

std::shared_ptr<AllInOneTouchButton> getAllInOneButton(const TouchLayout& layout)
{
    for (const std::shared_ptr<TouchLayoutElement>& element : layout.elements) {
        if (!element)
            continue;
        // An element without a button casts to null too, and the search goes on.
        if (auto allInOne = std::dynamic_pointer_cast<AllInOneTouchButton>(element->button))
            return allInOne;
    }
    return nullptr;
}

qsizetype memberEntryIndex(const AllInOneTouchButton& allInOne, const TouchRect& position)
{
    for (qsizetype i = 0; i < allInOne.touchLayoutElements.size(); ++i) {
        const std::shared_ptr<TouchLayoutElement>& entry = allInOne.touchLayoutElements[i];
        if (entry && entry->position == position)
            return i;
    }
    return -1;
}

void appendMember(AllInOneTouchButton& allInOne, std::shared_ptr<TouchLayoutElement> element)
{
    // The lists are parallel; one cut short by a file is padded first so the
    // new delay lands at the new member's index.
    while (allInOne.delayTimes.size() < allInOne.touchLayoutElements.size())
        allInOne.delayTimes << 0;
    allInOne.touchLayoutElements << std::move(element);
    // The size already counts the new member, so size - 1 is its index. With 3 members and 5
    // delays, the 0 goes in at index 3 and the two surplus delays move back, where a plain append
    // would leave the member an old delay.
    allInOne.delayTimes.insert(allInOne.touchLayoutElements.size() - 1, 0);
}

void removeMemberEntryAt(AllInOneTouchButton& allInOne, qsizetype index)
{
    if (index < 0 || index >= allInOne.touchLayoutElements.size())
        return;
    allInOne.touchLayoutElements.removeAt(index);
    // The delay list may be shorter than the members; a member past its end has no delay to
    // remove.
    if (index < allInOne.delayTimes.size())
        allInOne.delayTimes.removeAt(index);
}

qsizetype removeMemberEntries(AllInOneTouchButton& allInOne, const TouchRect& position)
{
    qsizetype removed = 0;
    // Each removal shifts the later entries, so the search starts afresh. It reads `position`
    // again after a removal, so the reference must not point into an entry that only this list
    // keeps alive.
    for (qsizetype index = memberEntryIndex(allInOne, position); index >= 0; index = memberEntryIndex(allInOne, position)) {
        removeMemberEntryAt(allInOne, index);
        ++removed;
    }
    return removed;
}

} // namespace panel
