/*
 * Checks a list whose rows can be moved by menu actions, by a drag handle or, on the panel, by a
 * long press. The list doesn't reorder itself: it reports a pair of from and to, which the fixture
 * collects, and the owner then calls moveChild(). The target is an insertion place counted before
 * the row is taken out, so moving a row down by one gives from + 2. Drags are sent as real mouse
 * events to the window, with points converted from row coordinates.
 */
#include "panel_app/views/components/internal/reorderable_list_view2.h"

#include "panel_app/platform/platform.h"
#include "views/components/view_helpers.h"

#include <QAction>
#include <QLabel>

namespace panel::test {
namespace {

class ReorderableListView2Test : public ViewTest {
protected:
    // Rows are 40 pixels high in a view 400 wide, which the expected rectangles and drop heights
    // rely on. Each row's object name keeps its first index, so a test can tell where it went.
    // Events are processed before returning, so that the rows have their geometry when a test
    // reads it.
    ReorderableListView2* list(int rows, ReorderableListOptions options = {})
    {
        QList<QWidget*> children;
        for (int index = 0; index < rows; ++index) {
            auto* row = new QLabel(QStringLiteral("row %1").arg(index));
            row->setObjectName(QStringLiteral("button-%1").arg(index));
            row->setFixedHeight(40);
            children << row;
        }
        auto* view = new ReorderableListView2(
            children, [this](int from, int to) { moves << std::pair(from, to); }, {}, std::move(options), content);
        view->setGeometry(0, 0, 400, 500);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }

    static QStringList actionNames(ReorderableListView2* view, int index)
    {
        QStringList names;
        for (QAction* action : view->moveActions(index))
            names << action->text();
        return names;
    }

    // Fires the action with exactly this text. If the row doesn't offer it nothing happens, and
    // the missing move shows up in the caller's comparison.
    static void trigger(ReorderableListView2* view, int index, const QString& text)
    {
        for (QAction* action : view->moveActions(index)) {
            if (action->text() == text)
                action->trigger();
        }
    }

    // Drags from a point of `from` to a point of `to` (in their own coordinates).
    void drag(QWidget* from, QPoint fromPoint, QWidget* to, QPoint toPoint)
    {
        const QPoint start = inWindow(from, fromPoint);
        const QPoint end = inWindow(to, toPoint);
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, start);
        // A short step of 12 pixels comes before the jump, so the list sees the pointer travel
        // from the pressed row instead of turning up at the target.
        QTest::mouseMove(window->windowHandle(), start + QPoint(0, 12));
        QTest::mouseMove(window->windowHandle(), end);
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, end);
    }

    // Shared by every list a test builds, so a test with several lists has to clear it or count on
    // from the earlier moves.
    QList<std::pair<int, int>> moves;
};

TEST_F(ReorderableListView2Test, RowsOfferTheMovesThatMoveThem)
{
    ReorderableListView2* single = list(1);
    // A lone row has nowhere to go, so it gets no actions at all.
    EXPECT_TRUE(single->moveActions(0).isEmpty());

    ReorderableListView2* five = list(5);
    // The first row can't go up and the last can't go down, so each lacks two of the four actions.
    // The lists are compared with their order.
    EXPECT_EQ(actionNames(five, 0), (QStringList{QStringLiteral("Move down"), QStringLiteral("Move to the end")}));
    EXPECT_EQ(actionNames(five, 4), (QStringList{QStringLiteral("Move to the start"), QStringLiteral("Move up")}));
    EXPECT_EQ(actionNames(five, 2).size(), 4);

    trigger(five, 2, QStringLiteral("Move down"));
    trigger(five, 2, QStringLiteral("Move up"));
    trigger(five, 2, QStringLiteral("Move to the start"));
    trigger(five, 2, QStringLiteral("Move to the end"));
    // All four start from row 2, since reporting a move leaves the rows where they are. Down is 4,
    // before the old row 4, which makes it row 3 once row 2 is out; the end is 5, one past the
    // last row.
    EXPECT_EQ(moves, (QList<std::pair<int, int>>{{2, 4}, {2, 1}, {2, 0}, {2, 5}}));
}

TEST_F(ReorderableListView2Test, OnADesktopTheHandleStartsTheDragAtOnce)
{
    ReorderableListView2* view = list(4);
    QWidget* handle = view->dragHandle(0);
    ASSERT_NE(handle, nullptr);
    // The handle is as high as the row and ends 8 pixels before its right edge: a handle 24 wide
    // would start at 400 - 8 - 24 = 368.
    EXPECT_EQ(handle->geometry(), QRect(400 - 8 - handle->width(), 0, handle->width(), 40));

    const QPoint start = inWindow(handle, handle->rect().center());
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, start);
    // Checked before any pointer movement: on a desktop the press on the handle is enough.
    EXPECT_TRUE(view->isDragging());
    ASSERT_NE(view->ghost(), nullptr);
    // Below the middle of row 2: dropped before row 3.
    const QPoint end = inWindow(view->item(2), {20, 30});
    QTest::mouseMove(window->windowHandle(), end);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, end);
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(moves, (QList<std::pair<int, int>>{{0, 3}}));

    // Dropped where it was: no move.
    drag(view->dragHandle(1), {10, 20}, view->item(1), {10, 30});
    // Still the one move from the first drag, so a drop on the row's own place doesn't call back.
    EXPECT_EQ(moves.size(), 1);

    // The owner moves the child as the drop said.
    view->moveChild(0, 3);
    // moveChild() counts the same way as the callback: place 3 lies before the old row 3, which is
    // index 2 after row 0 has been taken out.
    EXPECT_EQ(view->child(2)->objectName(), QStringLiteral("button-0"));
    EXPECT_EQ(view->child(0)->objectName(), QStringLiteral("button-1"));
}

// A release over a row puts the dragged row at that row, wherever over it
// the pointer is; while the drag runs, a placeholder line shows that place:
// above the row when the dragged one comes from below, under it when it
// comes from above, none over its own place.
TEST_F(ReorderableListView2Test, ARowLandsAtTheRowItIsReleasedOverWhichTheDragShows)
{
    struct Case {
        int from;
        int over;
        int at; // the height within the row released over
        std::pair<int, int> move;
        bool lineAbove;
    };
    // Going up, the target is the row released over; going down, it is that row plus one. So 0
    // over 2 gives 3 at height 10 as well as at 35, and 3 over 1 gives 1 even near the bottom of
    // the row.
    const Case cases[] = {
        {2, 0, 30, {2, 0}, true},
        {2, 0, 5, {2, 0}, true},
        {3, 1, 35, {3, 1}, true},
        {0, 2, 10, {0, 3}, false},
        {0, 2, 35, {0, 3}, false},
        {1, 3, 2, {1, 4}, false},
    };
    for (const Case& c : cases) {
        // Packs the case into one number for the failure message: from 3, over 1, at 35 reads 345.
        SCOPED_TRACE(c.from * 100 + c.over * 10 + c.at);
        moves.clear();
        ReorderableListView2* view = list(4);
        QWidget* handle = view->dragHandle(c.from);
        const QPoint start = inWindow(handle, handle->rect().center());
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, start);
        ASSERT_TRUE(view->isDragging());
        QTest::mouseMove(window->windowHandle(), inWindow(view->item(c.from), {20, 20}));
        const auto* placeholder = view->findChild<QWidget*>(QStringLiteral("reorder-placeholder"));
        // Both are fine here: the placeholder may not have been made yet, or may exist and be
        // hidden.
        EXPECT_TRUE(!placeholder || !placeholder->isVisible()) << "a placeholder shows over the row's own place";
        const QPoint end = inWindow(view->item(c.over), {20, c.at});
        QTest::mouseMove(window->windowHandle(), end);
        // Looked up again because the earlier search may have come back null, before there was a
        // line to show.
        placeholder = view->findChild<QWidget*>(QStringLiteral("reorder-placeholder"));
        ASSERT_NE(placeholder, nullptr);
        EXPECT_TRUE(placeholder->isVisible());
        const QRect row = view->item(c.over)->geometry();
        const int middle = placeholder->geometry().center().y();
        // The line may be off by up to 3 pixels from the edge of the row. For a row from 80 to
        // 119, its middle must lie within 77 to 83 above or 116 to 122 below.
        EXPECT_LE(std::abs(middle - (c.lineAbove ? row.top() : row.bottom())), 3)
            << "the line lies at " << middle << " by the row " << row.top() << "-" << row.bottom();
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, end);
        EXPECT_FALSE(placeholder->isVisible());
        EXPECT_EQ(moves, (QList<std::pair<int, int>>{c.move}));
        // The next round places a new list at the same spot, so the old one must not stay in the
        // window and take its mouse events.
        delete view;
    }
}

TEST_F(ReorderableListView2Test, ABuiltHandleTakesThePlaceOfTheMenuGlyph)
{
    QList<int> built;
    // Called once for each row, in order, while the list is being built.
    ReorderableListView2* view = list(2, {.buildMenu = [&](int index, QWidget*) -> QWidget* {
        built << index;
        auto* grip = new QLabel(QStringLiteral("::"));
        grip->setFixedSize(20, 20);
        return grip;
    }});
    EXPECT_EQ(built, (QList<int>{0, 1}));
    // A built handle keeps its own size and sits flush right, without the 8 pixel gap: x is 400 -
    // 20 and y is (40 - 20) / 2.
    EXPECT_EQ(view->dragHandle(1)->geometry(), QRect(380, 10, 20, 20));
    drag(view->dragHandle(1), {10, 10}, view->item(0), {10, 5});
    EXPECT_EQ(moves, (QList<std::pair<int, int>>{{1, 0}}));
}

TEST_F(ReorderableListView2Test, OnThePanelADragNeedsALongPress)
{
    // Switched before the list is built, which then has no drag handles. The shorter long press
    // keeps the wait brief; the timings are copied first so that the others keep their values.
    Platform::setPanel(true);
    Timings timings = Timings::current();
    timings.longPress = std::chrono::milliseconds(60);
    Timings::set(timings);
    ReorderableListView2* view = list(3);
    EXPECT_EQ(view->dragHandle(0), nullptr);

    // A quick press and move scrolls nothing into a drag.
    drag(view->item(0), {20, 20}, view->item(2), {20, 30});
    EXPECT_TRUE(moves.isEmpty());

    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, inWindow(view->item(0), {20, 20}));
    // The pointer stays still while the press ages, and the drag has to begin from that alone.
    // Only then does it move on to row 2.
    ASSERT_TRUE(waitUntil([&] { return view->isDragging(); }));
    const QPoint end = inWindow(view->item(2), {20, 30});
    QTest::mouseMove(window->windowHandle(), end);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, end);
    EXPECT_EQ(moves, (QList<std::pair<int, int>>{{0, 3}}));
}

TEST_F(ReorderableListView2Test, PaddingIsSharedBetweenHeaderListAndFooter)
{
    auto* header = new QLabel(QStringLiteral("header"));
    auto* footer = new QLabel(QStringLiteral("footer"));
    ReorderableListView2* view = list(2, {.footer = footer, .header = header, .padding = QMargins(10, 20, 30, 40)});
    // The sides go to all three parts, but the top only to the first and the bottom only to the
    // last, so the padding isn't added twice between them.
    EXPECT_EQ(header->parentWidget()->layout()->contentsMargins(), QMargins(10, 20, 30, 0));
    EXPECT_EQ(view->item(0)->parentWidget()->layout()->contentsMargins(), QMargins(10, 0, 30, 0));
    EXPECT_EQ(footer->parentWidget()->layout()->contentsMargins(), QMargins(10, 0, 30, 40));

    ReorderableListView2* bare = list(1, {.padding = QMargins(10, 20, 30, 40)});
    // With neither header nor footer the list is both first and last, so it takes all four
    // margins.
    EXPECT_EQ(bare->item(0)->parentWidget()->layout()->contentsMargins(), QMargins(10, 20, 30, 40));
}

} // namespace
} // namespace panel::test
