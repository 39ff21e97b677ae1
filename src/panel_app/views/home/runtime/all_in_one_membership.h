#pragma once

#include <QtGlobal>

#include <memory>

namespace panel {

class AllInOneTouchButton;
class ITouchButton;
class TouchLayout;
class TouchLayoutElement;
struct TouchRect;

// Which cells of a page an all-in-one button runs. Members are matched by
// rectangle, never by object: the entries the editors append, and those a
// file's reading matches to a cell, are the page's own elements, but an
// entry may still be a record of its own that merely shares the rectangle.

// A button an all-in-one run can take: any button but a set-only one in
// press & release mode (which needs a release the run never gives). An
// all-in-one button counts as eligible.
bool isEligibleButton(const ITouchButton* button);
bool isPressAndReleaseButton(const ITouchButton* button);
// The page's buttons that are eligible, the all-in-one button included.
int countEligibleButtons(const TouchLayout& layout);

// The button of the first element, in list order, that holds an all-in-one
// button; null when there is none.
std::shared_ptr<AllInOneTouchButton> getAllInOneButton(const TouchLayout& layout);

// The index of the first entry whose rectangle equals `position`; -1 when
// the cell is no member.
qsizetype memberEntryIndex(const AllInOneTouchButton& allInOne, const TouchRect& position);
// Appends the element (the page's own record) with delay 0.
void appendMember(AllInOneTouchButton& allInOne, std::shared_ptr<TouchLayoutElement> element);
// Removes the entry at `index` with the delay at the same index.
void removeMemberEntryAt(AllInOneTouchButton& allInOne, qsizetype index);
// Removes every entry whose rectangle equals `position`, each with its delay;
// returns how many went.
qsizetype removeMemberEntries(AllInOneTouchButton& allInOne, const TouchRect& position);

} // namespace panel
