/*
 * Resizes one ScrollArea through five window sizes and reads back how it placed its child, whose
 * design size is 1280 x 800. A side with room to spare centres the child; a side that is too short
 * makes the box larger than the viewport and scrolls. The same area serves all cases in turn, so
 * each one also checks that nothing is left over from the size before.
 */
#include "panel_app/views/components/internal/scroll_area.h"

#include "views/components/view_helpers.h"

#include <QScrollBar>

namespace panel::test {
namespace {

class ScrollAreaTest : public ViewTest {};

TEST_F(ScrollAreaTest, CentresOrScrollsTheChildAtItsDesignSize)
{
    struct Case {
        QSize available;
        ScrollArea::Scrolling scrolling;
        QPoint childAt; // in the scrolled box
        QSize box;
    };
    using S = ScrollArea::Scrolling;
    // Spare room is halved: 1400 - 1280 = 120 puts the child at x = 60. A side one pixel short,
    // such as 1279, gives a box of 1280 + 10 with the child 5 in.
    const Case cases[] = {
        {{1280, 800}, S::none, {0, 0}, {1280, 800}},
        {{1400, 900}, S::none, {60, 50}, {1400, 900}},
        {{1279, 800}, S::horizontal, {5, 0}, {1290, 800}},
        {{1300, 799}, S::vertical, {10, 5}, {1300, 810}},
        {{1000, 600}, S::both, {5, 5}, {1290, 810}},
    };
    auto* child = new QWidget;
    ScrollArea area(child, {1280, 800});
    area.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.available.width()).arg(c.available.height()).toStdString());
        area.resize(c.available);
        // Lets pending layout events run, so that the geometry read below belongs to the new size.
        QCoreApplication::processEvents();
        EXPECT_EQ(area.scrolling(), c.scrolling);
        EXPECT_EQ(child->size(), QSize(1280, 800));
        EXPECT_EQ(child->pos(), c.childAt);
        EXPECT_EQ(area.widget()->size(), c.box);
        // The scroll bars lie over the content: a direction that fits never scrolls.
        EXPECT_EQ(area.viewport()->size(), c.available);
        const bool wide = c.scrolling == S::horizontal || c.scrolling == S::both;
        const bool tall = c.scrolling == S::vertical || c.scrolling == S::both;
        EXPECT_EQ(area.horizontalScrollBar()->maximum() > 0, wide);
        EXPECT_EQ(area.verticalScrollBar()->maximum() > 0, tall);
    }
}

} // namespace
} // namespace panel::test
