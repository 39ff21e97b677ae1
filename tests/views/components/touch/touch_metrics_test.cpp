/*
 * Checks the arithmetic behind the touch pages with tables of cases, without showing a widget: the
 * sizes inside a button, whether a half cell can be joined, and how matrix lists are split into
 * pages, sized and restored. Each test walks its table and names the failing case through
 * SCOPED_TRACE.
 */
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/views/components/touch/matrix_list_metrics.h"
#include "panel_app/views/components/touch/touch_button_metrics.h"
#include "panel_app/views/components/touch/ui_touch_layout.h"

#include <gtest/gtest.h>

#include <optional>

namespace panel::test {
namespace {

TEST(TouchButtonMetricsTest, SizesFollowTheCellsShapeAndTheLabelsLength)
{
    // Inputs are the cell size, whether there is an icon, the label's length n and whether there
    // is a second line; the remaining fields are expected results.
    struct Case {
        const char* name;
        QSizeF size;
        bool icon;
        qsizetype n;
        bool second;
        bool row;
        double iconSize, margin, textWidth, label, secondLine;
    };
    // In a row, icon and margin scale with the height: 80 and 24 at 200 high, 40 and 12 at 100.
    // The text gets what is left, so 200 - 44 - 12 = 144. A column keeps the full width for its
    // text. A 20-letter label in a 200 wide cell gets 200 / 20 = 10, and a length of 0 must not
    // end in a division by zero.
    const Case cases[] = {
        {"ratio 2.0 is a row", {400, 200}, true, 5, false, true, 80, 24, 400 - 88 - 24, 24, 0},
        {"ratio 1.795 is a column", {359, 200}, true, 5, false, false, 60, 16, 359, 32, 0},
        {"row with a five-letter label", {200, 100}, true, 5, false, true, 40, 12, 144, 24, 0},
        {"row without icon keeps the whole width", {200, 100}, false, 5, false, true, 0, 0, 200, 24, 0},
        {"long label divides the width", {200, 200}, true, 20, false, false, 60, 16, 200, 10, 0},
        {"second line: both divide by the label's length", {200, 200}, false, 20, true, false, 0, 0, 200, 10, 10},
        {"second line capped by the height", {300, 100}, false, 3, true, true, 0, 0, 300, 15, 10},
        {"empty label: the other terms decide", {300, 100}, false, 0, false, true, 0, 0, 300, 24, 0},
        {"empty label in a column", {100, 100}, false, 0, false, false, 0, 0, 100, 25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TouchButtonMetrics m = TouchButtonMetrics::of(c.size, c.icon, c.n, c.second);
        EXPECT_EQ(m.row, c.row);
        EXPECT_DOUBLE_EQ(m.iconSize, c.iconSize);
        EXPECT_DOUBLE_EQ(m.iconMargin, c.margin);
        EXPECT_DOUBLE_EQ(m.textWidth, c.textWidth);
        EXPECT_DOUBLE_EQ(m.labelSize, c.label);
        EXPECT_DOUBLE_EQ(m.secondLineSize, c.secondLine);
    }
}

TEST(CanTransformTest, HalvesJoinOnlyWithAnEmptyPartnerNextToThem)
{
    using S = TouchButtonShape;
    struct Case {
        const char* name;
        QList<std::pair<S, bool>> elements; // shape, holds a button
        int index;
        bool expected;
    };
    // A left half looks at the element after it, a right half at the one before. The same pair
    // appears twice: from index 0 the partner holds a button and the answer is false, from index 1
    // the partner is empty and it is true. Whether the asked half holds a button itself makes no
    // difference.
    const Case cases[] = {
        {"an entire cell can always be split", {{S::entire, true}}, 0, true},
        {"a left half with an empty right half", {{S::leftPart, true}, {S::rightPart, false}}, 0, true},
        {"a left half whose right half holds a button", {{S::leftPart, false}, {S::rightPart, true}}, 0, false},
        {"a left half as the last element", {{S::entire, false}, {S::leftPart, false}}, 1, false},
        {"a right half with an empty left half", {{S::leftPart, false}, {S::rightPart, true}}, 1, true},
        {"a right half at index 0", {{S::rightPart, false}, {S::entire, false}}, 0, false},
        {"an index outside the list", {{S::entire, false}}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TouchLayout layout;
        for (const auto& [shape, hasButton] : c.elements) {
            layout.elements.append(std::make_shared<TouchLayoutElement>(TouchLayoutElementOptions{
                .shape = shape,
                .button = hasButton ? std::make_shared<SetOnlyTouchButton>() : nullptr,
            }));
        }
        EXPECT_EQ(UiTouchLayout::canTransform(layout, c.index), c.expected);
    }
}

TEST(MatrixListMetricsTest, PagesHoldTheCountAPageAndTheRemainderLast)
{
    struct Case {
        int count, perPage;
        QList<int> cells;
    };
    // 14 at 6 a page needs three pages, and the last holds 14 - 12 = 2. An empty list has no page
    // at all, not one empty page.
    const Case cases[] = {
        {14, 6, {6, 6, 2}},
        {12, 6, {6, 6}},
        {0, 6, {}},
        {5, 1, {1, 1, 1, 1, 1}},
        // A hand-edited count below 1 is drawn as 1, one above 6 as 6.
        {3, 0, {1, 1, 1}},
        {8, 9, {6, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " at " << c.perPage);
        const int pages = MatrixListMetrics::pageCount(c.count, c.perPage);
        // Must stop here on a mismatch, as the loop indexes the expected list by page.
        ASSERT_EQ(pages, c.cells.size());
        for (int j = 0; j < pages; ++j)
            EXPECT_EQ(MatrixListMetrics::cellsOnPage(j, c.count, c.perPage), c.cells[j]);
    }
}

TEST(MatrixListMetricsTest, CellSides)
{
    const double w = 732;
    struct Case {
        bool sink;
        int perPage;
        double side;
    };
    // n cells share the width with n - 1 gaps of 45, so six cells lose 225 and get (732 - 225) / 6
    // = 84.5 each. Sources are sized as if six a page whatever their count; for sinks the count is
    // held between 3 and 6, so 1 and -2 count as 3 and 40 as 6.
    const Case cases[] = {
        {false, 6, (w - 225) / 6},
        {false, 2, (w - 225) / 6},
        {true, 2, (w - 90) / 3},
        {true, 1, (w - 90) / 3},
        {true, 3, (w - 90) / 3},
        {true, 4, (w - 135) / 4},
        {true, 6, (w - 225) / 6},
        {true, -2, (w - 90) / 3},
        {true, 40, (w - 225) / 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.sink ? "sink " : "source ") << c.perPage);
        EXPECT_DOUBLE_EQ(MatrixListMetrics::cellSide(c.sink, w, c.perPage), c.side);
        EXPECT_GT(MatrixListMetrics::cellSide(c.sink, w, c.perPage), 0);
    }
}

TEST(MatrixListMetricsTest, RestoredPagesKeepOnlyWhatStillFits)
{
    // Both indexes point to the last page: 14 sources at 6 fill pages 0 to 2, 8 sinks pages 0 and
    // 1.
    const TouchPageEntry stored{.sourcePerCount = 6, .sinkPerCount = 6, .sourceListCount = 14, .sinkListCount = 8, .sourceIndex = 2, .sinkIndex = 1};
    const TouchPageEntry same{.sourcePerCount = 6, .sinkPerCount = 6, .sourceListCount = 14, .sinkListCount = 8};
    struct Case {
        const char* name;
        std::optional<TouchPageEntry> stored;
        TouchPageEntry current;
        int source, sink;
    };
    // Each variant differs from the stored entry in one field, so a reset can be traced to that
    // field.
    TouchPageEntry sinkPer = same;
    sinkPer.sinkPerCount = 4;
    TouchPageEntry sourcePer = same;
    sourcePer.sourcePerCount = 3;
    TouchPageEntry moreSources = same;
    moreSources.sourceListCount = 15;
    TouchPageEntry fewerSinks = same;
    fewerSinks.sinkListCount = 7;
    // A changed count per page resets the list it belongs to, while a changed list length resets
    // both lists, even the one whose length stayed the same.
    const Case cases[] = {
        {"no entry", std::nullopt, same, 0, 0},
        {"nothing changed", stored, same, 2, 1},
        {"the sink count a page changed", stored, sinkPer, 2, 0},
        {"the source count a page changed", stored, sourcePer, 0, 1},
        {"a source was added", stored, moreSources, 0, 0},
        {"a sink was removed", stored, fewerSinks, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TouchPageEntry chosen = MatrixListMetrics::restore(c.stored, c.current);
        EXPECT_EQ(chosen.sourceIndex, c.source);
        EXPECT_EQ(chosen.sinkIndex, c.sink);
        // The result takes its counts from the current layout and not from the stored entry; just
        // the page indexes are carried over.
        EXPECT_EQ(chosen.sourceListCount, c.current.sourceListCount);
        EXPECT_EQ(chosen.sinkPerCount, c.current.sinkPerCount);
    }
}

} // namespace
} // namespace panel::test
