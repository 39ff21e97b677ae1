/*
 * Presses and drags the slider through the window and compares the bound observable, the value
 * shown and the calls of its callback. User input changes the observable and calls the callback,
 * while a change of the observable by the program moves only the display. One test reads painted
 * pixels.
 */
#include "views/components/form/form_test.h"

#include "panel_app/views/components/form/ui_slider.h"

namespace panel::test {
namespace {

class UiSliderTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        // The track is 200 wide to keep the sums plain: one pixel is 0.005, so x = 50 stands for
        // 0.25.
        slider = place(new UiSlider({.value = &value, .width = 200, .onChanged = [this](double v) { changes << v; }}), QPoint(100, 100));
        gesture = byKey(slider, QStringLiteral("slider-gesture-detector"));
        ASSERT_NE(gesture, nullptr);
    }

    // `x` may lie outside the slider, which the drag test needs.
    QPoint at(int x) const { return inWindow(gesture, QPoint(x, gesture->height() / 2)); }

    Observable<double> value{0.5};
    UiSlider* slider = nullptr;
    QWidget* gesture = nullptr;
    QList<double> changes;
};

TEST_F(UiSliderTest, PressSetsTheShareOfTheWidth)
{
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at(50));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at(50));
    EXPECT_DOUBLE_EQ(value.value(), 0.25);
    EXPECT_EQ(changes, QList<double>{0.25});
    EXPECT_DOUBLE_EQ(slider->shownValue(), 0.25);

    // A press where the value already is calls nothing.
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at(50));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at(50));
    EXPECT_EQ(changes.size(), 1);
}

TEST_F(UiSliderTest, DragBeyondEitherEndClamps)
{
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at(100));
    // Qt keeps sending moves to the widget that was pressed, so -40 and 260 still reach the
    // slider. They would be -0.2 and 1.3, and are held at 0 and 1.
    QTest::mouseMove(window->windowHandle(), at(-40));
    EXPECT_DOUBLE_EQ(value.value(), 0.0);
    QTest::mouseMove(window->windowHandle(), at(260));
    EXPECT_DOUBLE_EQ(value.value(), 1.0);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at(260));
    EXPECT_EQ(changes.back(), 1.0);
}

// At 0 the whole track is bare: it must still read as a track on the
// dialog's grey, not leave the thumb as a lone dot.
TEST_F(UiSliderTest, TrackShowsOnTheDialogGround)
{
    content->setStyleSheet(QStringLiteral("#content { background: #424242; }"));
    content->setAttribute(Qt::WA_StyledBackground);
    // Puts the thumb at the left end, away from the middle column that is sampled below.
    value.set(0);
    const QImage shot = content->grab(slider->geometry()).toImage();
    const QColor ground(0x42, 0x42, 0x42);
    const QColor track = shot.pixelColor(shot.width() / 2, shot.height() / 2);
    // Two pixels below the top edge, well above the track, where the dialog's grey has to show
    // through.
    const QColor gap = shot.pixelColor(shot.width() / 2, 2);
    EXPECT_EQ(gap.rgb(), ground.rgb()) << "the slider paints no ground of its own";
    // The ground has lightness 66, so the track must be above 91 or below 41.
    EXPECT_GT(std::abs(track.lightness() - ground.lightness()), 25) << qPrintable(track.name());
}

TEST_F(UiSliderTest, FollowsTheObservable)
{
    value.set(0.75);
    EXPECT_DOUBLE_EQ(slider->shownValue(), 0.75);
    EXPECT_TRUE(changes.isEmpty());
}

} // namespace
} // namespace panel::test
