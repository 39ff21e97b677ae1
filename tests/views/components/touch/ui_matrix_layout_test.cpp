/*
 * Drives a matrix page, a carousel of sources above or beside one of sinks, through window input
 * and checks its layout, its reports and its page memory. makePage() builds the model, show()
 * replaces the view, and tests then look cells up by object name and compare the texts in reports.
 * The page memory lives in the application state and not in the view, which is why a test can
 * delete a view, show the page again and expect the same carousel pages.
 */
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/carousel.h"
#include "panel_app/platform/ui/drag_controller.h"
#include "panel_app/views/components/touch/ui_matrix_layout.h"
#include "panel_app/views/components/touch/ui_touch_matrix_button.h"
#include "touch_test_helpers.h"

namespace panel::test {
namespace {

// The value is ARGB with full alpha, so it can be compared directly with the rgba() of a border.
const TouchColor sourceRed{.name = QStringLiteral("Red"), .value = 0xFFE13B00, .flag = 1};

class UiMatrixLayoutTest : public TouchViewTest {
protected:
    void TearDown() override
    {
        // A drag still running is cancelled before its source cell disappears with the view.
        DragController::instance().cancel();
        delete view;
        TouchViewTest::TearDown();
    }

    // A Slide Layout page of `sources` sources and `sinks` sinks.
    std::shared_ptr<TouchPage> makePage(int sources, int sinks, int sourcePer = 6, int sinkPer = 6)
    {
        auto layout = std::make_shared<TouchLayout>(TouchLayoutOptions{
            .type = TouchLayoutPositionType::matrix,
            .sourcePerCount = sourcePer,
            .sinkPerCount = sinkPer,
            .sourceButtonCount = sources,
            .sinkButtonCount = sinks,
        });
        // Sources go in first and sinks after them, since the layout tells them apart by count
        // alone. The index of a sink in the reports is thus the number of sources plus its own:
        // with two sources, sink 0 is element 2.
        for (int i = 0; i < sources; ++i) {
            layout->elements.append(element({},
                std::make_shared<SourceTouchButton>(
                    SourceTouchButtonOptions{.icon = svgIcon(QStringLiteral("src")), .name = QStringLiteral("S%1").arg(i), .color = sourceRed})));
        }
        for (int i = 0; i < sinks; ++i)
            layout->elements.append(element({}, std::make_shared<SinkTouchButton>(SinkTouchButtonOptions{.name = QStringLiteral("K%1").arg(i)})));
        reports.elements = layout->elements;
        return std::make_shared<TouchPage>(TouchPageOptions{.friendlyName = QStringLiteral("Matrix"), .layout = layout});
    }

    UiMatrixLayout* show(const std::shared_ptr<TouchPage>& page, bool editable = false)
    {
        // Deletes the previous view, so cell and carousel pointers taken before a call to show()
        // must not be used after it.
        delete view;
        view = new UiMatrixLayout({.page = page, .title = page->friendlyName, .editable = editable}, reports.callbacks(), content);
        view->show();
        return view;
    }

    // Keys look like "source-cell-0" or "sink-cell-1", counted within each list. The result is
    // null when there is no such cell.
    UiTouchMatrixButton* cellNamed(const QString& key) const { return view->findChild<UiTouchMatrixButton*>(key); }
    TouchPageMap& memory() { return app().touchPageMap(); }

    UiMatrixLayout* view = nullptr;
};

TEST_F(UiMatrixLayoutTest, ListsArePagedCarouselsOfSquareCells)
{
    auto page = makePage(14, 4, 6, 2);
    show(page);
    EXPECT_EQ(view->title()->pos(), QPoint(41, 38));
    EXPECT_EQ(view->sourceElements().size(), 14);
    EXPECT_EQ(view->sinkElements().size(), 4);
    ASSERT_EQ(view->sourceCarousel()->pageCount(), 3);
    QList<int> counts;
    for (int j = 0; j < 3; ++j)
        counts << view->sourceCarousel()->page(j)->findChildren<UiTouchMatrixButton*>().size();
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(counts, (QList<int>{6, 6, 2}));
    EXPECT_EQ(view->sinkCarousel()->pageCount(), 2);

    // Sides: sources as if six a page; sinks at 2 a page as if 3.
    const double room = view->sourceCarousel()->pagesRect().width() - 66.0;
    // The expected sides are cut to whole pixels because widget sizes are integers.
    EXPECT_EQ(cellNamed("source-cell-0")->width(), int((room - 225) / 6));
    EXPECT_EQ(cellNamed("source-cell-0")->height(), cellNamed("source-cell-0")->width());
    EXPECT_EQ(cellNamed("sink-cell-0")->width(), int((room - 90) / 3));

    // A source count beyond the list makes every element a source.
    auto layout = page->layout;
    // Only 18 elements exist, so a count of 40 is limited to the list and nothing is left over for
    // the sinks.
    layout->sourceButtonCount = 40;
    show(page);
    EXPECT_EQ(view->sourceElements().size(), 18);
    EXPECT_TRUE(view->sinkElements().isEmpty());
    EXPECT_EQ(view->sinkCarousel()->pageCount(), 0);
}

TEST_F(UiMatrixLayoutTest, TheListEditButtonsExistOnlyInEditMode)
{
    auto page = makePage(2, 2);
    show(page);
    EXPECT_FALSE(view->sourceEditButton()->isVisible());
    EXPECT_FALSE(view->sinkEditButton()->isVisible());
    // Calls the method directly, past the hidden buttons: outside edit mode it must report nothing
    // by itself.
    view->openListEdit(true);
    EXPECT_TRUE(reports.events.isEmpty());

    view->setProps({.page = page, .title = QStringLiteral("Matrix"), .editable = true});
    ASSERT_TRUE(view->sourceEditButton()->isVisible());
    click(view->sourceEditButton());
    click(view->sinkEditButton());
    EXPECT_EQ(reports.events, (QStringList{"list:source", "list:sink"}));
}

TEST_F(UiMatrixLayoutTest, ASinkReportsAtItsReleaseAndASourceIgnoresPresses)
{
    show(makePage(2, 2));
    UiTouchMatrixButton* sink = cellNamed("sink-cell-0");
    ASSERT_NE(sink, nullptr);
    press(centreInWindow(sink));
    EXPECT_TRUE(sink->isPressed());
    EXPECT_TRUE(reports.events.isEmpty());
    release(centreInWindow(sink));
    // Element 2 is the first sink, after two sources. The report comes with the release, so a
    // press that turns into a swipe can still be dropped.
    EXPECT_EQ(reports.events, QStringList{"action:2"});

    UiTouchMatrixButton* source = cellNamed("source-cell-0");
    press(centreInWindow(source));
    EXPECT_FALSE(source->isPressed());
    release(centreInWindow(source));
    EXPECT_EQ(reports.events, QStringList{"action:2"});
    // No drag was started, so there was no side light to turn off.
    EXPECT_EQ(reports.lightsOff, 0);
}

// The press glow of a sink fades in over 50 ms and out again after the release.
TEST_F(UiMatrixLayoutTest, ThePressGlowFadesInAndOut)
{
    Timings timings = Timings::current();
    // Stretches the animation, so that the checks right after press and release still catch the
    // glow on its way; the waits of 1000 ms leave room for it to finish.
    timings.animationScale = 4;
    Timings::set(timings);
    show(makePage(1, 1));
    UiTouchMatrixButton* sink = cellNamed("sink-cell-0");
    ASSERT_NE(sink, nullptr);
    press(centreInWindow(sink));
    EXPECT_LT(sink->pressLevel(), 1.0) << "not at once";
    EXPECT_TRUE(waitUntil([sink] { return sink->pressLevel() == 1.0; }, std::chrono::milliseconds(1000)));
    release(centreInWindow(sink));
    EXPECT_GT(sink->pressLevel(), 0.0) << "not gone at once";
    EXPECT_TRUE(waitUntil([sink] { return sink->pressLevel() == 0.0; }, std::chrono::milliseconds(1000)));
}

TEST_F(UiMatrixLayoutTest, DraggingASourceOntoASinkRoutesItWithTheSideLightOnMeanwhile)
{
    show(makePage(2, 2));
    UiTouchMatrixButton* source = cellNamed("source-cell-1");
    UiTouchMatrixButton* sink = cellNamed("sink-cell-1");
    const QPoint start = centreInWindow(source);
    // Taken before the pointer comes near, as the reference for the look after the drag.
    const QImage unhovered = source->grab().toImage();
    press(start);
    moveTo(start + QPoint(0, 20));
    ASSERT_TRUE(DragController::instance().isDragging());
    // The light goes on as soon as the drag starts, before a sink is reached.
    EXPECT_EQ(reports.sideLights, QList<QColor>{QColor::fromRgba(sourceRed.value)});
    EXPECT_EQ(reports.lightsOff, 0);
    moveTo(centreInWindow(sink));
    EXPECT_TRUE(sink->willDragAccept());
    release(centreInWindow(sink));
    EXPECT_FALSE(sink->willDragAccept());
    // Two sources come first, so the second sink is element 2 + 1 = 3, and the dragged source is
    // element 1.
    EXPECT_EQ(reports.events, QStringList{"matrix:3<-1"});
    EXPECT_EQ(reports.lightsOff, 1);
    // The pointer went on to the sink: the source looks as it did before
    // the pointer came to it.
    QCoreApplication::processEvents();
    EXPECT_EQ(source->grab().toImage(), unhovered);

    // A drop that misses every sink still turns the light off.
    drag(source, inWindow(view, {5, 5}));
    EXPECT_EQ(reports.events, QStringList{"matrix:3<-1"});
    EXPECT_EQ(reports.lightsOff, 2);
}

TEST_F(UiMatrixLayoutTest, InEditModeNothingIsDraggedAndSinksShowTheirOwnLook)
{
    auto page = makePage(1, 1);
    // The unchecked casts rely on the order of makePage(): with one source and one sink, element 0
    // is the source and element 1 the sink.
    auto sinkButton = std::static_pointer_cast<SinkTouchButton>(page->layout->elements[1]->button);
    auto sourceButton = std::static_pointer_cast<SourceTouchButton>(page->layout->elements[0]->button);
    sinkButton->source.set(sourceButton);
    show(page);
    UiTouchMatrixButton* sink = cellNamed("sink-cell-0");
    // Outside edit mode a routed sink shows its source's icon and colour.
    ASSERT_TRUE(sink->face().border);
    EXPECT_EQ(sink->face().border->rgba(), sourceRed.value);
    ASSERT_TRUE(sink->face().icon);
    EXPECT_EQ((*sink->face().icon)->name(), QStringLiteral("src"));
    // The face follows the button's value at once, without new props or a new view.
    sinkButton->source.set({});
    EXPECT_FALSE(sink->face().border);
    EXPECT_FALSE(sink->face().icon);
    sinkButton->source.set(sourceButton);

    view->setProps({.page = page, .title = QStringLiteral("Matrix"), .editable = true});
    // New props keep the existing cell, so the pointer taken earlier stays valid for the checks
    // that follow.
    EXPECT_EQ(cellNamed("sink-cell-0"), sink);
    // The sink is still routed here; edit mode alone takes the source's colour away.
    EXPECT_FALSE(sink->face().border);
    drag(cellNamed("source-cell-0"), centreInWindow(sink));
    EXPECT_TRUE(reports.sideLights.isEmpty());
    // Looks for matrix reports alone, leaving open whether the press and release are reported as
    // something else.
    EXPECT_TRUE(reports.events.filter(QStringLiteral("matrix")).isEmpty());
}

// Pixels of `image` within `area` close to `color`.
int pixelsNear(const QImage& image, QRect area, QColor color)
{
    // The area must lie within the image. QRect's bottom() and right() are the last pixels inside
    // it, hence the inclusive loops.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Adds 1 when the differences of the three channels sum to less than 60, which lets
            // smoothed edge pixels count. For example (30, 240, 10) against pure green gives 30 +
            // 15 + 10 = 55 and counts.
            count += std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) + std::abs(c.blue() - color.blue()) < 60;
        }
    }
    return count;
}

// A routed sink shows its source's icon but writes its label in its own
// icon's colour; the pointer over a cell tints it clearly in the primary colour.
TEST_F(UiMatrixLayoutTest, ASinksLabelKeepsItsOwnColourAndHoverTintsTheCell)
{
    auto page = makePage(1, 1);
    auto sinkButton = std::static_pointer_cast<SinkTouchButton>(page->layout->elements[1]->button);
    auto sourceButton = std::static_pointer_cast<SourceTouchButton>(page->layout->elements[0]->button);
    // Own icon and lent icon get pure green and pure blue, two colours far enough apart that
    // pixelsNear() can't take one for the other.
    sinkButton->icon = svgIcon(QStringLiteral("own"), 0xFF00FF00);
    sourceButton->icon = svgIcon(QStringLiteral("lent"), 0xFF0000FF);
    sinkButton->source.set(sourceButton);
    show(page);
    UiTouchMatrixButton* sink = cellNamed("sink-cell-0");
    ASSERT_EQ((*sink->face().icon)->name(), QStringLiteral("lent"));
    // In window coordinates, because the picture examined below is of the whole window.
    const QRect cell(sink->mapTo(window.get(), QPoint()), sink->size());
    // The lower third without the last 5 rows: the label is there, while the source's icon higher
    // up and the bottom edge stay out of the count.
    const QRect labelArea = cell.adjusted(0, cell.height() * 2 / 3, 0, -5);
    QImage shot = window->grab().toImage();
    EXPECT_GT(pixelsNear(shot, labelArea, Qt::green), 0) << "the label in the sink's own green";
    EXPECT_EQ(pixelsNear(shot, labelArea, Qt::blue), 0);

    // Eight pixels in from the corner shows the cell's ground, clear of its edge, icon and label.
    const QPoint corner = cell.topLeft() + QPoint(8, 8);
    const int before = shot.pixelColor(corner).green();
    QTest::mouseMove(window->windowHandle(), cell.center());
    ASSERT_TRUE(waitUntil([sink] { return sink->underMouse(); }));
    shot = window->grab().toImage();
    EXPECT_GT(shot.pixelColor(corner).green() - before, 60) << qPrintable(shot.pixelColor(corner).name());
}

// A touch screen has no pointer that rests on a cell: once a tapped sink's
// glow has faded, it looks as it did before the tap, however long after.
TEST_F(UiMatrixLayoutTest, OnThePanelATappedSinkLooksAsBeforeOnceItsGlowHasFaded)
{
    // Set before the view is built, so it starts out as on the panel.
    Platform::setPanel(true);
    show(makePage(1, 1));
    UiTouchMatrixButton* sink = cellNamed("sink-cell-0");
    // Settles pending events first, so that the reference shows the cell at rest.
    QCoreApplication::processEvents();
    const QImage before = sink->grab().toImage();
    std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    // The sequence sends its events when the temporary is destroyed at the end of the statement,
    // so press and release arrive as two separate events.
    QTest::touchEvent(window.get(), screen.get()).press(0, centreInWindow(sink), window.get());
    QTest::touchEvent(window.get(), screen.get()).release(0, centreInWindow(sink), window.get());
    ASSERT_TRUE(waitUntil([sink] { return sink->pressLevel() == 0.0; }, std::chrono::milliseconds(1000)));
    QCoreApplication::processEvents();
    EXPECT_EQ(sink->grab().toImage(), before);
}

TEST_F(UiMatrixLayoutTest, TheCarouselRemembersItsPagesPerPage)
{
    // At six a page both 14 sources and 13 sinks fill three pages.
    auto page = makePage(14, 13);
    show(page);
    Carousel* sources = view->sourceCarousel();
    EXPECT_EQ(sources->currentIndex(), 0);
    EXPECT_FALSE(sources->previousArrow()->isButtonEnabled());
    click(sources->nextArrow());
    click(sources->nextArrow());
    EXPECT_EQ(sources->currentIndex(), 2);
    EXPECT_FALSE(sources->nextArrow()->isButtonEnabled());
    click(view->sinkCarousel()->nextArrow());
    // Stops the test before the entry is dereferenced below.
    ASSERT_TRUE(memory().find(page));
    EXPECT_EQ(memory().find(page)->sourceIndex, 2);
    EXPECT_EQ(memory().find(page)->sinkIndex, 1);

    // Leaving and coming back opens where the user left.
    delete view;
    // Keeps show() from deleting the same view a second time.
    view = nullptr;
    show(page);
    EXPECT_EQ(view->sourceCarousel()->currentIndex(), 2);
    EXPECT_EQ(view->sinkCarousel()->currentIndex(), 1);

    // Only the sink count a page changed: the sources keep their page.
    page->layout->sinkPerCount = 4;
    show(page);
    EXPECT_EQ(view->sourceCarousel()->currentIndex(), 2);
    EXPECT_EQ(view->sinkCarousel()->currentIndex(), 0);

    // A source removed: both lists open on their first page.
    click(view->sinkCarousel()->nextArrow());
    page->layout->elements.removeFirst();
    // The count goes down along with the removed element; otherwise the first sink would be taken
    // for a source. 13 sources still fill three pages, so the stored index 2 would exist, yet the
    // lists open at 0.
    page->layout->sourceButtonCount = 13;
    show(page);
    EXPECT_EQ(view->sourceCarousel()->currentIndex(), 0);
    EXPECT_EQ(view->sinkCarousel()->currentIndex(), 0);

    // A copy of the page is another page.
    click(view->sourceCarousel()->nextArrow());
    // Entries belong to the page object, not to its contents: the copy opens on its first page and
    // gets an entry of its own, while the original keeps index 1.
    show(page->copy());
    EXPECT_EQ(view->sourceCarousel()->currentIndex(), 0);
    EXPECT_EQ(memory().size(), 2);

    // Removing the page's entry forgets it; a page change then stores nothing.
    show(page);
    EXPECT_EQ(view->sourceCarousel()->currentIndex(), 1);
    memory().remove(page);
    // The view is still open and turns its page, but it must not bring the removed entry back.
    click(view->sourceCarousel()->nextArrow());
    EXPECT_FALSE(memory().find(page));
}

TEST_F(UiMatrixLayoutTest, ASetConfigurationForgetsAllPagesOneTurnLater)
{
    auto page = makePage(14, 2);
    show(page);
    click(view->sourceCarousel()->nextArrow());
    app().clearTouchPageMapSoon();
    // The entry is still there right after the call. It goes once the event loop runs, which
    // waitUntil() lets happen.
    EXPECT_EQ(memory().size(), 1);
    ASSERT_TRUE(waitUntil([&] { return memory().size() == 0; }));
    show(page);
    EXPECT_EQ(view->sourceCarousel()->currentIndex(), 0);
}

TEST_F(UiMatrixLayoutTest, ASwipeOnTheSinksTurnsThePageWithoutReportingTheSink)
{
    // 13 sinks at six a page give the carousel further pages to turn to.
    auto page = makePage(1, 13);
    show(page);
    Carousel* sinks = view->sinkCarousel();
    UiTouchMatrixButton* sink = cellNamed("sink-cell-1");
    const QPoint start = centreInWindow(sink);
    press(start);
    // Twenty moves of 20 pixels to the left, so the press grows into a swipe step by step as a
    // finger's would.
    for (int dx = 20; dx <= 400; dx += 20)
        moveTo(start - QPoint(dx, 0));
    // The press is taken back during the swipe, before the release, which is why the release
    // reports no tap.
    EXPECT_FALSE(sink->isPressed());
    release(start - QPoint(400, 0));
    EXPECT_EQ(sinks->currentIndex(), 1);
    EXPECT_TRUE(reports.events.isEmpty());
    // A page turned by swiping is remembered just like one turned with an arrow.
    EXPECT_EQ(memory().find(page)->sinkIndex, 1);
}

} // namespace
} // namespace panel::test
