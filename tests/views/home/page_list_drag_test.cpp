/*
 * Drags tabs of the page list with simulated mouse events and checks that the configuration and
 * the list on screen end in the same order. The fixture loads three pages and waits until their
 * tabs are laid out, because the drag positions are computed from the widgets' geometry. order()
 * reads the configuration and tabOrder() reads the visible tabs; the tests compare the two, since
 * the list may follow the configuration with a delay. Events go to the native window, so Qt itself
 * routes them to the widget under the pointer.
 */
#include "views/home/main_screens_test.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/platform/ui/drag_controller.h"
#include "panel_app/views/components/touch/ui_touch_tab.h"
#include "panel_app/views/home/page_list.h"
#include "panel_app/views/home/perform_area.h"

namespace panel::test {
namespace {

// The designer's workspace with a configuration of the pages "A", "B" and
// "C" open in edit mode; the pointer drives the page list through the window
// as a real one would.
class PageListDragTest : public MainScreensTest {
protected:
    void SetUp() override
    {
        MainScreensTest::SetUp();
        startLoaded();
        config = std::make_shared<TouchConfig>();
        for (const char* letter : {"A", "B", "C"}) {
            const QString name = QString::fromLatin1(letter);
            auto tab = std::make_shared<TouchTab>();
            tab->name = name;
            config->pages << std::make_shared<TouchPage>(TouchPage::Options{.friendlyName = name, .tab = tab});
        }
        // The configuration is set only after startLoaded(), when the program's own loading is
        // over and cannot replace it.
        runTask(state->setConfig(config));
        home->onPageSelected(config->pages.first());
        ASSERT_TRUE(state->editable());
        // Besides the three tabs, the drop area must have a height: a drag aims at its centre,
        // which has to lie on a laid-out widget.
        ASSERT_TRUE(waitUntil([this] {
            return list() && list()->tabs().size() == 3 && list()->tabs().last()->isVisible() && list()->trailingDropArea()->height() > 0;
        }));
    }

    void TearDown() override
    {
        // The controller is a single shared instance, so a drag left open by a failed test would
        // reach into the next one. It is cancelled while the window still exists.
        DragController::instance().cancel();
        MainScreensTest::TearDown();
    }

    PageList* list() const { return windowView() ? windowView()->performArea()->pageList() : nullptr; }
    QString order() const
    {
        QString names;
        for (const auto& page : config->pages)
            names += page->friendlyName;
        return names;
    }
    QString tabOrder() const
    {
        QString names;
        for (const UiTouchTab* tab : list()->tabs())
            names += tab->props().tab->name;
        return names;
    }

    QWindow* handle() const { return main.window->windowHandle(); }
    QPoint centreOf(const QWidget* widget) const { return widget->mapTo(main.window.get(), widget->rect().center()); }

    // Presses the middle of the tab of `from`, moves a few steps towards
    // the middle of `onto` and releases there; the drag runs meanwhile.
    void drag(qsizetype from, QWidget* onto)
    {
        const QPoint start = centreOf(list()->tabs()[from]);
        const QPoint end = centreOf(onto);
        QTest::mousePress(handle(), Qt::LeftButton, {}, start);
        // Moves in quarters of the way: for an offset of (40, 80) the pointer passes (10, 20),
        // (20, 40) and (30, 60), and the fourth step lands exactly on `end`.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(handle(), start + (end - start) * step / 4);
        // Checked before the release, because the release ends the drag and hides the marker.
        EXPECT_TRUE(DragController::instance().isDragging());
        EXPECT_EQ(DragController::instance().currentTarget(), onto);
        EXPECT_TRUE(list()->dropMarker()->isVisible()) << "the line marks the landing place";
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, end);
    }

    std::shared_ptr<TouchConfig> config;
};

struct DragCase {
    const char* name;
    qsizetype from;
    qsizetype onto; // the tab dropped on, 3: the drop area behind the last
    // The page names in order after the drop, as order() gives them.
    const char* after;
};

TEST_F(PageListDragTest, DraggingATabReordersTheConfigurationsPages)
{
    // The cases build on each other in one window: ABC becomes BCA, then ABC again, then BAC. A
    // new case has to start from the order the previous one left.
    const DragCase cases[] = {
        {"page 1 below page 3", 0, 3, "BCA"},
        {"page 3 onto page 1", 2, 0, "ABC"},
        {"page 1 onto page 3 lands before it", 0, 2, "BAC"},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = order();
        // An index of 3 is not below the three tabs, so it picks the drop area behind the last
        // one.
        QWidget* onto = c.onto < list()->tabs().size() ? list()->tabs()[c.onto] : list()->trailingDropArea();
        drag(c.from, onto);
        EXPECT_FALSE(DragController::instance().isDragging());
        EXPECT_EQ(order(), QString::fromLatin1(c.after)) << "from " << before.toStdString();
        // The next case takes its tabs by index, so the list must have caught up before the loop
        // goes on.
        ASSERT_TRUE(waitUntil([this] { return tabOrder() == order(); })) << "the list shows the new order";
        EXPECT_FALSE(list()->dropMarker()->isVisible());
    }
}

TEST_F(PageListDragTest, AShortPressWithoutMoveOnlySelects)
{
    QWidget* second = list()->tabs()[1];
    const QPoint at = centreOf(second);
    QTest::mousePress(handle(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(handle(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(waitUntil([this] { return home->currentPage() == config->pages[1]; }));
    EXPECT_FALSE(DragController::instance().isDragging());
    EXPECT_EQ(order(), QStringLiteral("ABC"));
    EXPECT_EQ(tabOrder(), QStringLiteral("ABC"));
}

} // namespace
} // namespace panel::test
