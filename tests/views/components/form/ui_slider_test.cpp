#include "views/components/form/form_test.h"

#include "panel_app/views/components/form/ui_slider.h"

namespace panel::test {
namespace {

class UiSliderTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        slider = place(new UiSlider({.value = &value, .width = 200, .onChanged = [this](double v) { changes << v; }}), QPoint(100, 100));
        gesture = byKey(slider, QStringLiteral("slider-gesture-detector"));
        ASSERT_NE(gesture, nullptr);
    }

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
    QTest::mouseMove(window->windowHandle(), at(-40));
    EXPECT_DOUBLE_EQ(value.value(), 0.0);
    QTest::mouseMove(window->windowHandle(), at(260));
    EXPECT_DOUBLE_EQ(value.value(), 1.0);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at(260));
    EXPECT_EQ(changes.back(), 1.0);
}

TEST_F(UiSliderTest, FollowsTheObservable)
{
    value.set(0.75);
    EXPECT_DOUBLE_EQ(slider->shownValue(), 0.75);
    EXPECT_TRUE(changes.isEmpty());
}

} // namespace
} // namespace panel::test
