/*
 * Tests a window without a system frame, whose DragArea takes the place of the title bar: it moves
 * the window, and a double click on it toggles between maximised and restored. The fixture shows a
 * real window with a 40 px high drag area as its content. Changes of position and state may arrive
 * late from the window system, so the tests wait for them and do not read them straight away.
 */
#include "panel_app/platform/ui/drag_area.h"
#include "panel_app/platform/ui/frameless_window.h"
#include "support/app_test.h"
#include "support/wait.h"

#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace panel::test {
namespace {

class FramelessWindowTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        window.setMinimumSize(300, 200);
        window.resize(600, 400);
        area = new DragArea;
        area->setFixedHeight(40);
        window.setContent(area);
        window.show();
        // Moving, maximising and pointer input need a window that is really on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    FramelessWindow window;
    DragArea* area = nullptr;
};

TEST_F(FramelessWindowTest, IsFramelessAndCentresInTheAvailableArea)
{
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.content(), area);
    window.centerOnScreen();
    const QRect available = window.screen()->availableGeometry();
    EXPECT_TRUE(waitUntil([&] { return window.geometry().center() == available.center(); })) << window.geometry().x() << "," << window.geometry().y();
    // Below the minimum set in SetUp, so the size stops at 300 by 200.
    window.resize(100, 100);
    EXPECT_EQ(window.size(), QSize(300, 200));
}

TEST_F(FramelessWindowTest, DragAreaMovesTheWindowByThePointersDeltas)
{
    window.move(100, 100);
    ASSERT_TRUE(waitUntil([&] { return window.pos() == QPoint(100, 100); }));
    QSignalSpy clicks(area, &DragArea::clicked);
    QSignalSpy presses(area, &DragArea::pressed);

    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(10, 10));
    // The pointer goes from (10, 10) to (40, 30), a delta of (30, 20), which takes the window from
    // (100, 100) to (130, 120).
    QTest::mouseMove(area, QPoint(40, 30));
    EXPECT_TRUE(waitUntil([&] { return window.pos() == QPoint(130, 120); })) << window.pos().x() << "," << window.pos().y();
    // The window has moved along, so the pointer is at (10, 10) of the area again. It is still no
    // click, because the pointer moved in between.
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 0);

    // A press and release without moving is a click and moves nothing.
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    // One press from the drag and one from the click: `pressed` is told in both cases, `clicked`
    // only in the second.
    EXPECT_EQ(presses.count(), 2);
    EXPECT_EQ(window.pos(), QPoint(130, 120));
}

TEST_F(FramelessWindowTest, TracksMaximiseAndRestoreHoweverTheyHappen)
{
    QSignalSpy changes(&window, &FramelessWindow::maximizedChanged);
    window.maximize();
    ASSERT_TRUE(waitUntil([&] { return window.maximized(); }));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.last().at(0).toBool(), true);
    EXPECT_TRUE(waitUntil([&] { return window.geometry() == window.screen()->availableGeometry(); }));

    // A maximised window does not follow a drag.
    const QPoint before = window.pos();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(area, QPoint(60, 60));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(window.pos(), before);

    // A double click on the drag area restores it, and another maximises it.
    QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(waitUntil([&] { return !window.maximized(); }));
    EXPECT_EQ(changes.count(), 2);
    window.toggleMaximized();
    ASSERT_TRUE(waitUntil([&] { return window.maximized(); }));
    window.restore();
    ASSERT_TRUE(waitUntil([&] { return !window.maximized(); }));
    // One signal for each change: maximise, the double click, the toggle and the restore.
    EXPECT_EQ(changes.count(), 4);

    window.minimize();
    EXPECT_TRUE(waitUntil([&] { return window.isMinimized(); }));
    window.hide();
    EXPECT_FALSE(window.isVisible());
    window.show();
    EXPECT_TRUE(window.isVisible());
}

} // namespace
} // namespace panel::test
