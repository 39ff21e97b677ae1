/*
 * Tests the functions that change a page's layout in place: deleting, splitting, merging,
 * swapping, copying and pasting buttons. The recurring concern is the all-in-one button, whose
 * member entries refer to cells of the page by rectangle and whose delays pair with those entries
 * by index, so an edit has to keep both lists in step. Small builders make a row of cells and fill
 * in the members. Several suites run each case twice, on the layout as built and on one written to
 * JSON and read back, so that an edit does not depend on how the layout came about.
 */
#include "panel_app/views/home/layout_editing.h"

#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/views/home/runtime/all_in_one_membership.h"

#include "app/app_test_helpers.h"
#include "views/home/logging_test_fixture.h"

#include <gmock/gmock.h>

namespace panel {
namespace {

using test::findLogged;

// Rectangles with fractions that don't halve and double back trivially.
TouchRect cellRect(int index)
{
    // Cell 1 spans 100.3 to 190.7 and cell 2 starts at 200.3, so every index has a rectangle of
    // its own and a rectangle is enough to tell which cell is meant.
    return {index * 100 + 0.3, 10.25, index * 100 + 90.7, 95.75};
}

// All these buttons share one device and one command, so only the name and the mode tell them
// apart in the checks.
std::shared_ptr<ITouchButton> setOnly(const char* name, SetOnlyTouchButtonMode mode = SetOnlyTouchButtonMode::normal)
{
    return std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{
        .name = QString::fromUtf8(name),
        .mode = mode,
        .devices = {QStringLiteral("dev-1")},
        .commands = {QStringLiteral("POWER ON")},
    });
}

std::shared_ptr<ITouchButton> pressAndRelease(const char* name)
{
    return setOnly(name, SetOnlyTouchButtonMode::pressAndRelease);
}

// An empty cell gives a null string, while a button of a type not handled here gives a question
// mark, so the two can't be confused in a list of names.
QString nameOf(const std::shared_ptr<ITouchButton>& button)
{
    if (auto b = std::dynamic_pointer_cast<SetOnlyTouchButton>(button))
        return b->name;
    if (auto b = std::dynamic_pointer_cast<AllInOneTouchButton>(button))
        return b->name;
    if (auto b = std::dynamic_pointer_cast<SourceTouchButton>(button))
        return b->name;
    return button ? QStringLiteral("?") : QString();
}

// One cell per button, in a row; null leaves the cell empty.
std::shared_ptr<TouchLayout> row(const QList<std::shared_ptr<ITouchButton>>& buttons)
{
    auto layout = std::make_shared<TouchLayout>();
    for (int i = 0; i < buttons.size(); ++i)
        layout->elements << std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.position = cellRect(i), .button = buttons[i]});
    return layout;
}

// Puts an all-in-one button into cell `at` whose members are the page's
// cells `members`, with the delays 1, 2, 3 … in that order.
std::shared_ptr<AllInOneTouchButton> addAllInOne(TouchLayout& layout, int at, const QList<int>& members)
{
    auto allInOne = std::make_shared<AllInOneTouchButton>(AllInOneTouchButton::Options{.name = QStringLiteral("All")});
    int delay = 1;
    for (int member : members) {
        // The entry is the page's own cell, shared by pointer and not copied, so a later change of
        // that cell's button or rectangle shows through the all-in-one button as well.
        allInOne->touchLayoutElements << layout.elements[member];
        allInOne->delayTimes << delay++;
    }
    // Whatever button the cell held is replaced, so cell `at` is normally left null in the row.
    layout.elements[at]->button = allInOne;
    return allInOne;
}

// The layout as a file gives it back: every member entry a record of its own.
std::shared_ptr<TouchLayout> reread(const TouchLayout& layout)
{
    return TouchLayout::fromJson(layout.toJson());
}

QStringList buttonNames(const TouchLayout& layout)
{
    QStringList names;
    // Empty cells add a null name, so an index in the list is also the index of the cell.
    for (const auto& element : layout.elements)
        names << nameOf(element->button);
    return names;
}

QList<TouchRect> memberRects(const AllInOneTouchButton& allInOne)
{
    QList<TouchRect> rects;
    for (const auto& entry : allInOne.touchLayoutElements)
        rects << entry->position;
    return rects;
}

class LayoutEditingTest : public test::LoggingTest {};

TEST_F(LayoutEditingTest, TheAllInOneButtonIsTheFirstInListOrder)
{
    auto layout = row({setOnly("A"), nullptr, setOnly("B"), setOnly("C")});
    EXPECT_EQ(getAllInOneButton(*layout), nullptr);
    // The row starts without an all-in-one button and the lookup gives null. Then one goes into
    // cell 1 and another replaces C in cell 3; the lookup must return the one in the lower cell.
    auto first = addAllInOne(*layout, 1, {0, 2});
    addAllInOne(*layout, 3, {0});
    EXPECT_EQ(getAllInOneButton(*layout), first);
}

// Deleting a button on a page with an all-in-one button.
struct MemberDeleteCase {
    const char* name;
    // A function and not a finished list, because a case runs twice and the test changes the
    // layout; each run needs buttons that no earlier run has touched.
    QList<std::shared_ptr<ITouchButton>> (*buttons)();
    QList<int> members; // the all-in-one sits in cell 0
    int deleted;        // the cell whose button goes
    bool allInOneStays;
    // The delays of the remaining entries, in their old order; empty where the all-in-one button
    // goes too.
    QList<int> delaysLeft;
};

// GoogleTest finds this by its name and prints the case name in a failure message instead of the
// raw bytes of the struct.
void PrintTo(const MemberDeleteCase& c, std::ostream* os)
{
    *os << c.name;
}

QList<std::shared_ptr<ITouchButton>> twoMembers()
{
    // Cell 0 is left empty in each of these rows, since addAllInOne fills it afterwards.
    return {nullptr, setOnly("A"), setOnly("B")};
}
QList<std::shared_ptr<ITouchButton>> threeMembers()
{
    return {nullptr, setOnly("A"), setOnly("B"), setOnly("C")};
}
QList<std::shared_ptr<ITouchButton>> twoMembersAndPressRelease()
{
    return {nullptr, setOnly("A"), setOnly("B"), pressAndRelease("P")};
}
QList<std::shared_ptr<ITouchButton>> twoMembersAndOther()
{
    return {nullptr, setOnly("A"), setOnly("B"), setOnly("X")};
}

class DeleteMembershipTest : public LayoutEditingTest, public testing::WithParamInterface<std::tuple<MemberDeleteCase, bool>> {};

TEST_P(DeleteMembershipTest, KeepsTheAllInOneButtonConsistent)
{
    const auto& [c, fromFile] = GetParam();
    auto built = row(c.buttons());
    addAllInOne(*built, 0, c.members);
    auto layout = fromFile ? reread(*built) : built;
    // Read before the deletion, because the cell no longer has a button to ask afterwards.
    const QString deletedName = nameOf(layout->elements[c.deleted]->button);

    const auto deleted = deleteElementButton(*layout, *layout->elements[c.deleted]);

    ASSERT_NE(deleted, nullptr);
    EXPECT_EQ(nameOf(deleted), deletedName);
    EXPECT_EQ(layout->elements[c.deleted]->button, nullptr);
    const auto allInOne = getAllInOneButton(*layout);
    // Compared with an assertion that ends the test on a mismatch, so the checks below run only on
    // the expected outcome.
    ASSERT_EQ(allInOne != nullptr, c.allInOneStays);
    if (allInOne) {
        EXPECT_EQ(allInOne->delayTimes, c.delaysLeft);
        EXPECT_EQ(allInOne->touchLayoutElements.size(), c.delaysLeft.size());
        // No entry may be left for the rectangle of the emptied cell, or the all-in-one button
        // would still count it as a member.
        EXPECT_EQ(memberEntryIndex(*allInOne, cellRect(c.deleted)), -1);
    }
    // The other buttons stay where they were.
    for (int i = 1; i < layout->elements.size(); ++i) {
        // The loop starts at 1 because cell 0 holds the all-in-one button, which some cases expect
        // to vanish.
        if (i != c.deleted) {
            EXPECT_NE(layout->elements[i]->button, nullptr) << i;
        }
    }
}

// With two members, losing either one removes the all-in-one button as well. With three, deleting
// cell 2 drops the second entry and its delay, so 1, 2, 3 becomes 1, 3. Deleting a button that is
// no member can matter too: taking P away from A, B and P removes the all-in-one button, while
// taking X away from A, B and X keeps it. Those two pages differ only in P being a
// press-and-release button. The Bool doubles the five cases to ten tests.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteMembershipTest,
    testing::Combine(testing::Values(MemberDeleteCase{"FirstOfTwoMembers", twoMembers, {1, 2}, 1, false, {}},
                         MemberDeleteCase{"SecondOfTwoMembers", twoMembers, {1, 2}, 2, false, {}},
                         MemberDeleteCase{"NonMemberAtThree", twoMembersAndPressRelease, {1, 2}, 3, false, {}},
                         MemberDeleteCase{"MemberOfThree", threeMembers, {1, 2, 3}, 2, true, {1, 3}},
                         MemberDeleteCase{"NonMemberAtFour", twoMembersAndOther, {1, 2}, 3, true, {1, 2}}),
        testing::Bool()),
    [](const auto& testInfo) { return std::string(std::get<0>(testInfo.param).name) + (std::get<1>(testInfo.param) ? "FromFile" : "Edited"); });

TEST_F(LayoutEditingTest, AnAllInOneButtonIsDeletedAloneAndItsMembersStay)
{
    auto layout = row({nullptr, setOnly("A"), setOnly("B")});
    addAllInOne(*layout, 0, {1, 2});

    const auto deleted = deleteElementButton(*layout, *layout->elements[0]);

    ASSERT_NE(deleted, nullptr);
    // Only cell 0 is emptied. The members are cells of the page in their own right, so they keep
    // their buttons when the button that ran them goes.
    EXPECT_EQ(buttonNames(*layout), (QStringList{QString(), QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_TRUE(findLogged(QStringLiteral("(TouchButtonType.allInOne) was deleted."), LogLevel::info));
}

TEST_F(LayoutEditingTest, DeletingAnEmptyCellChangesNothing)
{
    auto layout = row({nullptr, setOnly("A")});
    // Comparing the whole JSON before and after catches a change anywhere in the layout, not just
    // in the cell that was touched.
    const Json before = layout->toJson();
    EXPECT_EQ(deleteElementButton(*layout, *layout->elements[0]), nullptr);
    EXPECT_EQ(layout->toJson(), before);
}

TEST_F(LayoutEditingTest, DeletionIsLoggedWithTheButtonsHashAndType)
{
    auto layout = row({setOnly("A")});
    deleteElementButton(*layout, *layout->elements[0]);
    const auto line = findLogged(QStringLiteral("(TouchButtonType.setOnly) was deleted."), LogLevel::info);
    ASSERT_TRUE(line);
    // The number in the hash is not known beforehand, so the lookup above uses the fixed end of
    // the message and the pattern checks the complete text, with any digits after the hash sign.
    EXPECT_THAT(line->lines.join(QLatin1Char('\n')).toStdString(),
        testing::ContainsRegex("The button #[0-9]+\\(TouchButtonType\\.setOnly\\) was deleted\\."));
}

// Split, then merge the left half, with the all-in-one member following.
class SplitMergeTest : public LayoutEditingTest, public testing::WithParamInterface<bool> {};

TEST_P(SplitMergeTest, GivesBackTheRectangleAndTheMemberFollows)
{
    const bool fromFile = GetParam();
    auto built = row({nullptr, setOnly("A"), setOnly("B")});
    addAllInOne(*built, 0, {1, 2});
    auto layout = fromFile ? reread(*built) : built;
    const TouchRect whole = cellRect(1);
    // Kept as a pointer so that the checks can tell the same button object from an equal copy.
    const auto button = layout->elements[1]->button;

    // The result is the failure text to show, so no value means success. Splitting turns the three
    // cells into four: the left half takes the place of the old cell at index 1, and the right
    // half is inserted at index 2.
    ASSERT_EQ(transformElementShape(*layout, layout->elements[1]), std::nullopt);

    ASSERT_EQ(layout->elements.size(), 4);
    const auto left = layout->elements[1];
    const auto right = layout->elements[2];
    EXPECT_EQ(left->shape, TouchButtonShape::leftPart);
    EXPECT_EQ(right->shape, TouchButtonShape::rightPart);
    EXPECT_EQ(left->button, button);
    EXPECT_EQ(right->button, nullptr);
    EXPECT_EQ(left->position.left, whole.left);
    // The halves must share exactly the same edge, without a gap or an overlap. The widths below
    // are compared with a tolerance instead, because fractions such as 100.3 and 190.7 are rounded
    // in binary.
    EXPECT_EQ(left->position.right, right->position.left);
    EXPECT_EQ(right->position.right, whole.right);
    EXPECT_DOUBLE_EQ(left->position.width(), whole.width() / 2);
    auto allInOne = getAllInOneButton(*layout);
    // The member has narrowed along with its cell: its entry now has the left half's rectangle,
    // while the entry for B is unchanged.
    EXPECT_EQ(memberRects(*allInOne), (QList<TouchRect>{left->position, cellRect(2)}));

    // The same function merges when it is given a half; the shape of the element decides which way
    // it goes.
    ASSERT_EQ(transformElementShape(*layout, left), std::nullopt);

    ASSERT_EQ(layout->elements.size(), 3);
    // The rectangle must come back exactly, not just nearly, since member entries are looked up by
    // rectangle.
    EXPECT_EQ(layout->elements[1]->position, whole);
    EXPECT_EQ(layout->elements[1]->shape, TouchButtonShape::entire);
    EXPECT_EQ(layout->elements[1]->button, button);
    EXPECT_EQ(memberRects(*allInOne), (QList<TouchRect>{whole, cellRect(2)}));
    EXPECT_EQ(allInOne->delayTimes, (QList<int>{1, 2}));
    if (!fromFile) { // the page's own record stays the member
        EXPECT_EQ(allInOne->touchLayoutElements[0], layout->elements[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitMergeTest, testing::Bool(),
    [](const auto& testInfo) { return std::string(testInfo.param ? "FromFile" : "Edited"); });

TEST_F(LayoutEditingTest, MergingTheRightHalfGivesBackTheWholeCell)
{
    auto layout = row({setOnly("A"), setOnly("B")});
    const auto button = layout->elements[0]->button;
    // After this the row is the left half with A, the empty right half, and B.
    ASSERT_EQ(transformElementShape(*layout, layout->elements[0]), std::nullopt);
    // The page view drags the button onto the right half first.
    ASSERT_TRUE(swapElementButtons(layout->elements[0], layout->elements[1]));

    // The merge starts from the right half, which now holds A. The whole cell still ends up at
    // index 0 with its first rectangle, and B moves back to index 1.
    ASSERT_EQ(transformElementShape(*layout, layout->elements[1]), std::nullopt);

    ASSERT_EQ(layout->elements.size(), 2);
    EXPECT_EQ(layout->elements[0]->position, cellRect(0));
    EXPECT_EQ(layout->elements[0]->shape, TouchButtonShape::entire);
    EXPECT_EQ(layout->elements[0]->button, button);
    EXPECT_EQ(nameOf(layout->elements[1]->button), QStringLiteral("B"));
}

// Layouts on which a cell can't be split or merged.
struct TransformFailure {
    const char* name;
    // One cell is made for each shape, in this order, so the neighbours in the list are the
    // neighbours on the page.
    QList<TouchButtonShape> shapes;
    int cell; // -1: an element that is not on the page
    // When set, every cell gets a button; otherwise only the cell under test has one.
    bool otherHalfHoldsAButton = false;
};

void PrintTo(const TransformFailure& c, std::ostream* os)
{
    *os << c.name;
}

class TransformFailureTest : public LayoutEditingTest, public testing::WithParamInterface<TransformFailure> {};

TEST_P(TransformFailureTest, ShowsTheFailureAndChangesNothing)
{
    const TransformFailure& c = GetParam();
    auto layout = std::make_shared<TouchLayout>();
    for (int i = 0; i < c.shapes.size(); ++i) {
        layout->elements << std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{
            .position = cellRect(i),
            .shape = c.shapes[i],
            .button = (c.otherHalfHoldsAButton || i == c.cell) ? setOnly("A") : nullptr,
        });
    }
    const Json before = layout->toJson();
    // For -1 a new element is made that the layout has never held.
    const auto element = c.cell >= 0 ? layout->elements[c.cell] : std::make_shared<TouchLayoutElement>();

    // All these cases share one message, so the case name is what tells them apart when one fails.
    EXPECT_EQ(transformElementShape(*layout, element), QStringLiteral("Cannot operate this button:\nUnknown Error!"));
    EXPECT_EQ(layout->toJson(), before);
}

TEST(LayoutSplitTest, APageOfTheMostCellsAFileHoldsIsNotSplit)
{
    auto layout = std::make_shared<TouchLayout>();
    // Fills the page up to the limit. A split adds one cell, so it must be refused here, and the
    // refusal text spells the limit out as 512.
    for (qsizetype i = 0; i < ConfigLimits::maxElementsPerPage; ++i)
        layout->elements << std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.position = cellRect(static_cast<int>(i))});
    const Json before = layout->toJson();
    EXPECT_EQ(transformElementShape(*layout, layout->elements[0]), QStringLiteral("Cannot split this button:\nA page holds at most 512 buttons."));
    EXPECT_EQ(layout->toJson(), before);
    // With one cell removed there is room for exactly one more: 511 cells become 512, which shows
    // that the limit itself is still allowed.
    layout->elements.removeLast();
    EXPECT_EQ(transformElementShape(*layout, layout->elements[0]), std::nullopt);
    EXPECT_EQ(layout->elements.size(), ConfigLimits::maxElementsPerPage);
}

using enum TouchButtonShape;
// A left half merges only with a right half directly after it, and a right half only with a left
// half directly before it. LeftHalfAtTheEnd has its half at index 1 of two cells, so nothing
// follows it. In the last case the pair fits, but both halves hold a button and the single merged
// cell has room for one.
INSTANTIATE_TEST_SUITE_P(Cases, TransformFailureTest,
    testing::Values(TransformFailure{"NotOnThePage", {entire}, -1}, TransformFailure{"LeftHalfAtTheEnd", {entire, leftPart}, 1},
        TransformFailure{"LeftHalfBesideAWholeCell", {leftPart, entire}, 0}, TransformFailure{"LeftHalfBesideALeftHalf", {leftPart, leftPart}, 0},
        TransformFailure{"RightHalfAtTheStart", {rightPart, entire}, 0}, TransformFailure{"RightHalfBesideARightHalf", {rightPart, rightPart}, 1},
        TransformFailure{"OtherHalfHoldsAButton", {leftPart, rightPart}, 0, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(LayoutEditingTest, SwapExchangesButtonsOnly)
{
    auto layout = row({setOnly("A"), setOnly("B"), nullptr});
    EXPECT_TRUE(swapElementButtons(layout->elements[0], layout->elements[2]));
    EXPECT_EQ(buttonNames(*layout), (QStringList{QString(), QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(layout->elements[0]->position, cellRect(0));
    // Swapping a cell with itself is reported as no change.
    EXPECT_FALSE(swapElementButtons(layout->elements[1], layout->elements[1]));
}

TEST_F(LayoutEditingTest, SwapKeepsTheMembersOfAnAllInOneButtonWithOthers)
{
    auto layout = row({nullptr, setOnly("A"), setOnly("B"), setOnly("X")});
    auto allInOne = addAllInOne(*layout, 0, {1, 2});
    EXPECT_TRUE(swapElementButtons(layout->elements[0], layout->elements[3]));
    EXPECT_EQ(layout->elements[3]->button, allInOne);
    // The all-in-one button moves to cell 3, which is not one of its members, so the entries for
    // cells 1 and 2 and their delays stay as they are.
    EXPECT_EQ(memberRects(*allInOne), (QList<TouchRect>{cellRect(1), cellRect(2)}));
    EXPECT_EQ(allInOne->delayTimes, (QList<int>{1, 2}));
}

class SwapWithOwnMemberTest : public LayoutEditingTest, public testing::WithParamInterface<bool> {};

TEST_P(SwapWithOwnMemberTest, DropsThatMemberSoTheButtonNeverRunsItself)
{
    auto built = row({nullptr, setOnly("A"), setOnly("B"), setOnly("C")});
    addAllInOne(*built, 0, {1, 2, 3});
    auto layout = GetParam() ? reread(*built) : built;
    auto allInOne = getAllInOneButton(*layout);

    // The all-in-one button moves into cell 2, one of its own members, and B moves to cell 0. An
    // entry left for cell 2 would make the button run itself, so that entry goes together with its
    // delay of 2. B does not join again from its new cell.
    EXPECT_TRUE(swapElementButtons(layout->elements[2], layout->elements[0]));

    EXPECT_EQ(layout->elements[2]->button, allInOne);
    EXPECT_EQ(nameOf(layout->elements[0]->button), QStringLiteral("B"));
    EXPECT_EQ(memberRects(*allInOne), (QList<TouchRect>{cellRect(1), cellRect(3)}));
    EXPECT_EQ(allInOne->delayTimes, (QList<int>{1, 3}));
    // Written whole: it no longer holds itself.
    const Json written = allInOne->toJson();
    for (const Json& member : written.at("touchLayoutElements"))
        EXPECT_FALSE(member.at("button").is_null());
}

INSTANTIATE_TEST_SUITE_P(Cases, SwapWithOwnMemberTest, testing::Bool(),
    [](const auto& testInfo) { return std::string(testInfo.param ? "FromFile" : "Edited"); });

TEST_F(LayoutEditingTest, CopyingAnEmptyCellEmptiesTheClipboardAndDisablesPaste)
{
    auto layout = row({setOnly("A"), nullptr});
    const auto copied = copyElementButton(*layout->elements[0]);
    ASSERT_TRUE(copied);
    EXPECT_TRUE(buttonPasteEnabled(true, copied));
    // A filled clipboard is not enough; the first argument has to allow pasting as well.
    EXPECT_FALSE(buttonPasteEnabled(false, copied));

    const auto emptied = copyElementButton(*layout->elements[1]);
    EXPECT_EQ(emptied, std::nullopt);
    EXPECT_FALSE(buttonPasteEnabled(true, emptied));
}

TEST_F(LayoutEditingTest, PastingTwiceGivesTwoIndependentButtons)
{
    auto layout = row({setOnly("A"), nullptr, nullptr});
    const Json clipboard = *copyElementButton(*layout->elements[0]);

    // The clipboard holds JSON and not a button, so each paste builds a new object and the
    // clipboard can be used again.
    const auto first = std::dynamic_pointer_cast<SetOnlyTouchButton>(pasteButton(*layout, layout->elements[1], clipboard));
    const auto second = std::dynamic_pointer_cast<SetOnlyTouchButton>(pasteButton(*layout, layout->elements[2], clipboard));

    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_NE(first, layout->elements[0]->button);
    EXPECT_EQ(layout->elements[1]->button, first);
    EXPECT_EQ(layout->elements[2]->button, second);
    first->name = QStringLiteral("Changed");
    // The device list is changed as well as the name, to show that the second button does not
    // share the list either.
    first->devices[0] = QStringLiteral("dev-2");
    EXPECT_EQ(second->name, QStringLiteral("A"));
    EXPECT_EQ(second->devices[0], QStringLiteral("dev-1"));
}

TEST_F(LayoutEditingTest, PastedSourcesAndSinksGetIdsOfTheirOwn)
{
    auto source = std::make_shared<SourceTouchButton>(SourceTouchButton::Options{.name = QStringLiteral("HDMI 1"), .value = QStringLiteral("1")});
    auto sink = std::make_shared<SinkTouchButton>(SinkTouchButton::Options{.name = QStringLiteral("TV"), .device = QStringLiteral("dev-1")});
    auto layout = row({source, sink, nullptr, nullptr, nullptr});

    // The same source is copied and pasted twice. Its value is carried over, but each pasted
    // button needs a new id that differs from the original and from the other paste. The sink
    // likewise keeps its device and gets a new id.
    const auto a = std::dynamic_pointer_cast<SourceTouchButton>(pasteButton(*layout, layout->elements[2], *copyElementButton(*layout->elements[0])));
    const auto b = std::dynamic_pointer_cast<SourceTouchButton>(pasteButton(*layout, layout->elements[3], *copyElementButton(*layout->elements[0])));
    const auto s = std::dynamic_pointer_cast<SinkTouchButton>(pasteButton(*layout, layout->elements[4], *copyElementButton(*layout->elements[1])));

    ASSERT_TRUE(a && b && s);
    EXPECT_EQ(a->value, QStringLiteral("1"));
    EXPECT_NE(a->id, source->id);
    EXPECT_NE(b->id, source->id);
    EXPECT_NE(a->id, b->id);
    EXPECT_NE(s->id, sink->id);
    EXPECT_EQ(s->device, QStringLiteral("dev-1"));
}

// What a paste does to the members of the page's all-in-one button.
struct PasteCase {
    const char* name;
    std::shared_ptr<ITouchButton> (*copied)();
    int target;
    QList<TouchRect> membersAfter;
    // Set where the paste must also log that the button was not added as a member.
    bool noAddLogged = false;
};

void PrintTo(const PasteCase& c, std::ostream* os)
{
    *os << c.name;
}

class PasteMembershipTest : public LayoutEditingTest, public testing::WithParamInterface<PasteCase> {};

TEST_P(PasteMembershipTest, JoinsOnlyWhatAnAllInOneRunCanTake)
{
    const PasteCase& c = GetParam();
    auto layout = row({nullptr, setOnly("A"), setOnly("B"), nullptr});
    auto allInOne = addAllInOne(*layout, 0, {1, 2});
    const auto copiedButton = c.copied();
    // A loose cell that belongs to no page is enough here, because copying takes only the button.
    auto source = std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.button = copiedButton});

    ASSERT_NE(pasteButton(*layout, layout->elements[c.target], *copyElementButton(*source)), nullptr);

    EXPECT_EQ(memberRects(*allInOne), c.membersAfter);
    EXPECT_EQ(allInOne->delayTimes.size(), c.membersAfter.size());
    if (c.membersAfter.size() == 3) {
        // Three entries mean that the pasted button has joined. It is added at the end with a
        // delay of 0, so the delays become 1, 2, 0.
        EXPECT_EQ(allInOne->delayTimes.last(), 0);
    }
    EXPECT_EQ(findLogged(QStringLiteral("_onTouchButtonWillPaste no add"), LogLevel::info).has_value(), c.noAddLogged);
}

std::shared_ptr<ITouchButton> plainButton()
{
    return setOnly("N");
}
std::shared_ptr<ITouchButton> pressReleaseButton()
{
    return pressAndRelease("P");
}
std::shared_ptr<ITouchButton> anotherAllInOne()
{
    return std::make_shared<AllInOneTouchButton>();
}

// A plain button pasted into the empty cell 3 becomes the third member. Pasted over cell 2 it
// takes the place of B, whose entry already exists, so no second one is added. A press-and-release
// button does not join and leaves the log line, while an all-in-one button does not join and
// leaves none.
INSTANTIATE_TEST_SUITE_P(Cases, PasteMembershipTest,
    testing::Values(PasteCase{"IntoAnEmptyCell", plainButton, 3, {cellRect(1), cellRect(2), cellRect(3)}},
        PasteCase{"OverAMember", plainButton, 2, {cellRect(1), cellRect(2)}},
        PasteCase{"PressAndRelease", pressReleaseButton, 3, {cellRect(1), cellRect(2)}, true},
        PasteCase{"AnAllInOneButton", anotherAllInOne, 3, {cellRect(1), cellRect(2)}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Names of the buttons an all-in-one button runs, in order.
QStringList memberNames(const AllInOneTouchButton& allInOne)
{
    QStringList names;
    for (const auto& entry : allInOne.touchLayoutElements)
        names << nameOf(entry->button);
    return names;
}

TEST_F(LayoutEditingTest, APastedAllInOneRunsTheTargetPagesCellsAtOnceAsAfterAReload)
{
    auto from = row({setOnly("A"), setOnly("B"), nullptr});
    addAllInOne(*from, 2, {0, 1});
    // The copied JSON carries both members with their rectangles and buttons, A in cell 0 and B in
    // cell 1 of the page it came from.
    const Json clipboard = *copyElementButton(*from->elements[2]);
    // The target page has a button of its own at the first member's
    // rectangle, and no cell at the second's.
    auto to = std::make_shared<TouchLayout>();
    to->elements << std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.position = cellRect(0), .button = setOnly("X")})
                 << std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.position = cellRect(3)});

    // Pasting matches each member by rectangle against the target page. Cell 0 exists there, so
    // the entry becomes that cell and runs X instead of A. No cell has the second rectangle, so
    // that entry keeps the copied record with B.
    const auto pasted = std::dynamic_pointer_cast<AllInOneTouchButton>(pasteButton(*to, to->elements[1], clipboard));

    ASSERT_TRUE(pasted);
    ASSERT_EQ(pasted->touchLayoutElements.size(), 2);
    EXPECT_EQ(pasted->touchLayoutElements[0], to->elements[0]);
    EXPECT_EQ(memberNames(*pasted), (QStringList{QStringLiteral("X"), QStringLiteral("B")}));
    EXPECT_EQ(memberRects(*pasted), (QList<TouchRect>{cellRect(0), cellRect(1)}));
    // The same button runs the same buttons once the page is saved and read.
    const auto reloaded = reread(*to);
    const auto again = std::dynamic_pointer_cast<AllInOneTouchButton>(reloaded->elements[1]->button);
    ASSERT_TRUE(again);
    EXPECT_EQ(memberNames(*again), memberNames(*pasted));
    // Reading the page back links the entry to the cell of the new layout in the same way, so this
    // is the same object and not just an equal one.
    EXPECT_EQ(again->touchLayoutElements[0], reloaded->elements[0]);
}

TEST_F(LayoutEditingTest, PastingNothingChangesNothing)
{
    auto layout = row({setOnly("A")});
    // A JSON null stands for nothing to paste. The target already holds A, so an overwrite would
    // show up in the name check.
    EXPECT_EQ(pasteButton(*layout, layout->elements[0], Json(nullptr)), nullptr);
    EXPECT_EQ(nameOf(layout->elements[0]->button), QStringLiteral("A"));
}

} // namespace
} // namespace panel
