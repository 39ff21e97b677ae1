/*
 * Drives a UiZoomPreview in the test window through opening, growing, closing and deletion. A tap,
 * openEntry() or the openAtOnce option opens an overlay entry whose canvas, a MaximizedBox, shows
 * the preview; a tap, the close button, a timer or the end of the wrapper closes it. Two states
 * are kept apart: the wrapper's isOpen() tells whether the entry exists, the canvas's isOpened()
 * whether it has finished growing.
 */
#include "panel_app/views/components/preview/ui_zoom_preview.h"

#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/components/icon/icon_view.h"
#include "panel_app/views/components/preview/maximized_box.h"
#include "views/components/view_helpers.h"

#include <QLabel>
#include <QPushButton>

namespace panel::test {
namespace {

class UiZoomPreviewTest : public ViewTest {
protected:
    // A 100 x 60 cell at (50, 40) of the window.
    UiZoomPreview* wrap(UiZoomPreviewOptions options)
    {
        auto* cell = new QLabel(QStringLiteral("reply"));
        cell->setFixedSize(100, 60);
        // `content` owns the wrapper, so the tests need not delete it. Each call uses the same
        // place, and a later wrapper lies above an earlier one.
        auto* wrapper = new UiZoomPreview(cell, std::move(options), content);
        wrapper->setGeometry(50, 40, 100, 60);
        wrapper->show();
        return wrapper;
    }
    // Makes a new label at each call, so the function itself can serve as the preview builder,
    // which runs once per opening.
    static QWidget* card()
    {
        auto* label = new QLabel(QStringLiteral("enlarged"));
        label->setObjectName(QStringLiteral("card"));
        return label;
    }
};

TEST_F(UiZoomPreviewTest, ATapOpensTheCanvasOverTheWholeWindowAndItsButtonClosesIt)
{
    int closes = 0;
    int built = 0;
    UiZoomPreview* wrapper = wrap({.preview =
                                       [&] {
                                           ++built;
                                           return card();
                                       },
        .onClose = [&] { ++closes; }});
    EXPECT_FALSE(wrapper->isOpen());
    clickInWindow(centreInWindow(wrapper));
    ASSERT_TRUE(wrapper->isOpen());
    EXPECT_EQ(wrapper->entry().kind(), OverlayKind::zoomCanvas);
    panel::detail::MaximizedBox* canvas = wrapper->canvas();
    // No target was given, so the canvas takes the whole 800 x 600 window. It is read right after
    // the tap without waiting, so this test relies on the opening taking no time.
    EXPECT_EQ(canvas->current(), QRect(0, 0, 800, 600));
    EXPECT_EQ(canvas->content()->geometry(), QRect(0, 0, 800, 600));
    EXPECT_TRUE(canvas->isOpened());
    // The close button: 21 px in from the top and right of the rectangle.
    EXPECT_EQ(canvas->closeButton()->geometry(), QRect(800 - 57, 21, 36, 36));

    // A second open while open does nothing.
    wrapper->openEntry();
    EXPECT_EQ(built, 1);

    clickInWindow(centreInWindow(canvas->closeButton()));
    EXPECT_FALSE(wrapper->isOpen());
    EXPECT_EQ(closes, 1);

    // Built anew at each opening.
    clickInWindow(centreInWindow(wrapper));
    EXPECT_TRUE(wrapper->isOpen());
    EXPECT_EQ(built, 2);
}

TEST_F(UiZoomPreviewTest, GrowsFromTheWrapperAndShowsItsCloseGlyphOnlyWhenOpened)
{
    Timings timings = Timings::current();
    // Turns the animation on at normal speed, so that the start and the end of the growth can be
    // seen apart.
    timings.animationScale = 1;
    Timings::set(timings);
    UiZoomPreview* wrapper = wrap({.preview = card, .target = QRect(340, 20, 400, 300)});
    wrapper->openEntry();
    panel::detail::MaximizedBox* canvas = wrapper->canvas();
    ASSERT_NE(canvas, nullptr);
    // The first rectangle is the wrapper's own place in the window; the target is reached only
    // once the canvas reports that it is opened.
    EXPECT_EQ(canvas->current(), QRect(50, 40, 100, 60));
    EXPECT_FALSE(canvas->isOpened());
    EXPECT_EQ(canvas->closeButton()->contentColor().alpha(), 0);

    ASSERT_TRUE(waitUntil([&] { return canvas->isOpened(); }));
    EXPECT_EQ(canvas->current(), QRect(340, 20, 400, 300));
    EXPECT_EQ(canvas->closeButton()->contentColor(), QColor::fromRgb(0xFFE0E0E0));

    // Closing shrinks back into the cell before the entry goes.
    canvas->closeAnimated();
    // The canvas stops counting as opened as soon as the shrinking starts, while the entry lives
    // on until it ends. Code that needs the entry gone has to wait for isOpen() to turn false.
    EXPECT_FALSE(canvas->isOpened());
    EXPECT_TRUE(wrapper->isOpen());
    EXPECT_TRUE(waitUntil([&] { return !wrapper->isOpen(); }));
}

TEST_F(UiZoomPreviewTest, OpensAtOnceAndClosesByItselfAfterItsTime)
{
    int closes = 0;
    UiZoomPreview* wrapper = wrap({
        .preview = card,
        .target = QRect(340, 20, 400, 300),
        .openAtOnce = true,
        .onClose = [&] { ++closes; },
        .autoClose = std::chrono::milliseconds(80),
    });
    // Nothing taps here: the option alone has to open the entry, and the event loop is given time
    // to do so.
    ASSERT_TRUE(waitUntil([&] { return wrapper->isOpen(); }));
    EXPECT_EQ(wrapper->canvas()->current(), QRect(340, 20, 400, 300));
    ASSERT_TRUE(waitUntil([&] { return !wrapper->isOpen(); }));
    EXPECT_EQ(closes, 1);
}

TEST_F(UiZoomPreviewTest, TheCanvasClosesAtOnceWithItsAnchor)
{
    int closes = 0;
    UiZoomPreview* wrapper = wrap({.preview = card, .openAtOnce = true, .onClose = [&] { ++closes; }, .autoClose = std::chrono::milliseconds(30)});
    ASSERT_TRUE(waitUntil([&] { return wrapper->isOpen(); }));
    // Copied before the wrapper goes, as the wrapper can no longer be asked for its entry
    // afterwards.
    const OverlayHandle entry = wrapper->entry();
    delete wrapper; // the page was rebuilt without the cell
    EXPECT_FALSE(entry.isOpen());
    EXPECT_EQ(closes, 1);
    // Its auto-close went with it.
    processEventsFor(std::chrono::milliseconds(60));
    // The wait of 60 ms is twice the auto-close time of 30 ms, so a timer that had survived would
    // have fired and raised the count to 2.
    EXPECT_EQ(closes, 1);
}

TEST_F(UiZoomPreviewTest, TheCanvasTakesEveryTapAndClosesOnOneOnlyWhenAsked)
{
    auto* under = new QPushButton(QStringLiteral("under"), content);
    under->setGeometry(300, 400, 120, 40);
    under->show();
    int underClicks = 0;
    QObject::connect(under, &QPushButton::clicked, [&] { ++underClicks; });

    // The target covers only the top left 200 x 200, while the button's centre is at (360, 420).
    // The tap falls outside the canvas rectangle and still must not reach the button or close the
    // canvas.
    UiZoomPreview* holding = wrap({.preview = card, .target = QRect(0, 0, 200, 200)});
    holding->openEntry();
    clickInWindow(centreInWindow(under));
    EXPECT_EQ(underClicks, 0);
    EXPECT_TRUE(holding->isOpen());
    holding->closeEntry();

    // With no target this canvas fills the window, so the tap at the same point lands on it. It
    // closes the canvas and is used up by that: the button below gets no click.
    UiZoomPreview* image = wrap({.showZoomIcon = true, .tapToClose = true});
    clickInWindow(centreInWindow(image));
    ASSERT_TRUE(image->isOpen());
    // Without a preview the canvas shows a picture of the child.
    EXPECT_NE(image->canvas()->content(), image->child());
    EXPECT_EQ(image->canvas()->cursor().shape(), Qt::PointingHandCursor);
    clickInWindow(centreInWindow(under));
    EXPECT_FALSE(image->isOpen());
    EXPECT_EQ(underClicks, 0);
}

TEST_F(UiZoomPreviewTest, TheZoomBadgeLightsUpUnderThePointer)
{
    UiZoomPreview* wrapper = wrap({.showZoomIcon = true});
    IconView* badge = wrapper->badge();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->glyphName(), QStringLiteral("icon-zoom-in"));
    // Starts at (76, 36) and is 18 wide and high, which leaves 6 px to the right and bottom edges
    // of the cell.
    EXPECT_EQ(badge->geometry(), QRect(100 - 24, 60 - 24, 18, 18));
    EXPECT_EQ(badge->color(), QColor::fromRgb(0xFFE0E0E0));
    QTest::mouseMove(window->windowHandle(), centreInWindow(wrapper));
    ASSERT_TRUE(waitUntil([&] { return wrapper->isHovered(); }));
    EXPECT_EQ(badge->color(), QColor(Qt::white));
    EXPECT_EQ(wrap({})->badge(), nullptr);
}

} // namespace
} // namespace panel::test
