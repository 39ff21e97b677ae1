/*
 * Tests a carousel of three pages through its arrows, its setter and swipes sent to the window.
 * `currentIndex` jumps to the new page at once, while `offset` follows it, gradually when
 * animations run, and places the pages.
 */
#include "platform/ui/ui_test.h"

#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/carousel.h"
#include "support/wait.h"

#include <QSignalSpy>

namespace panel::test {
namespace {

class CarouselTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        carousel = new Carousel(content);
        carousel->setGeometry(20, 20, 400, 200);
        for (int i = 0; i < 3; ++i)
            carousel->addPage(new QWidget);
        carousel->show();
    }

    Carousel* carousel = nullptr;
};

TEST_F(CarouselTest, OnlyTheUsersChangesAreToldAndTheEndsLeadNowhere)
{
    QSignalSpy changes(carousel, &Carousel::indexChanged);
    // A change made by the program emits no `indexChanged`; only the arrow click further down
    // does.
    carousel->setCurrentIndex(2);
    EXPECT_EQ(carousel->currentIndex(), 2);
    EXPECT_EQ(carousel->page(2)->x(), 0);
    EXPECT_EQ(changes.size(), 0);
    EXPECT_FALSE(carousel->nextArrow()->isButtonEnabled());
    carousel->nextArrow()->click();
    EXPECT_EQ(carousel->currentIndex(), 2);

    clickInWindow(centreInWindow(carousel->previousArrow()));
    EXPECT_EQ(carousel->currentIndex(), 1);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().first().toInt(), 1);
    // An index past the end is clamped: 9 becomes 2, the last of three pages.
    carousel->setCurrentIndex(9);
    EXPECT_EQ(carousel->currentIndex(), 2);
}

TEST_F(CarouselTest, AChangeByTheUserEasesToItsPage)
{
    Timings timings = Timings::current();
    // Switches animation on, so the offset is still short of 1.0 right after the click.
    timings.animationScale = 1;
    Timings::set(timings);
    clickInWindow(centreInWindow(carousel->nextArrow()));
    EXPECT_EQ(carousel->currentIndex(), 1);
    EXPECT_LT(carousel->offset(), 1.0);
    ASSERT_TRUE(waitUntil([&] { return carousel->offset() == 1.0; }));
    EXPECT_EQ(carousel->page(1)->x(), 0);
}

TEST_F(CarouselTest, ASwipeTurnsOnePageAndAShortOneSnapsBack)
{
    QWindow* w = window->windowHandle();
    const QPoint start = centreInWindow(carousel);
    QTest::mousePress(w, Qt::LeftButton, {}, start);
    // The first 30 px get the swipe going; the full 150 px of a 400 px wide carousel are enough to
    // turn one page.
    QTest::mouseMove(w, start - QPoint(30, 0));
    QTest::mouseMove(w, start - QPoint(150, 0));
    QTest::mouseRelease(w, Qt::LeftButton, {}, start - QPoint(150, 0));
    EXPECT_EQ(carousel->currentIndex(), 1);

    QTest::mousePress(w, Qt::LeftButton, {}, start);
    // 30 px to the right is too little to go back to page 0, so the offset returns to 1.0.
    QTest::mouseMove(w, start + QPoint(30, 0));
    QTest::mouseRelease(w, Qt::LeftButton, {}, start + QPoint(30, 0));
    EXPECT_EQ(carousel->currentIndex(), 1);
    EXPECT_DOUBLE_EQ(carousel->offset(), 1.0);
}

} // namespace
} // namespace panel::test
