#include "platform/ui/ui_test.h"

#include "panel_app/platform/ui/button_base.h"

#include <QSignalSpy>

namespace panel::test {
namespace {

// A square filling its whole view box, so its colour shows in the middle.
const QByteArray squareIcon
    = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10"><rect width="10" height="10" fill="#123456"/></svg>)";

// Counts the presses that reach it.
class Backdrop : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

class ButtonBaseTest : public UiTest {
public:
    void SetUp() override
    {
        UiTest::SetUp();
        backdrop = new Backdrop(content);
        backdrop->setGeometry(content->rect());
        backdrop->show();
        button = new ButtonBase(backdrop);
        button->setGeometry(100, 100, 80, 40);
        button->setIconData(squareIcon, 20);
        button->setLook({.content = QColor(0xFF, 0x00, 0x00), .disabledContent = QColor(0x9E, 0x9E, 0x9E)});
        button->setPressAction([this] { ++actions; });
        button->show();
    }

    QColor iconColour() const { return button->grab().toImage().pixelColor(40, 20); }

    Backdrop* backdrop = nullptr;
    ButtonBase* button = nullptr;
    int actions = 0;
};

TEST_F(ButtonBaseTest, EnabledButtonClicksWithTheClickCursor)
{
    QSignalSpy holds(button, &ButtonBase::pressedChanged);
    clickInWindow(centreInWindow(button));
    EXPECT_EQ(actions, 1);
    ASSERT_EQ(holds.count(), 2);
    EXPECT_TRUE(holds.at(0).at(0).toBool());
    EXPECT_FALSE(holds.at(1).at(0).toBool());
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(iconColour(), QColor(0xFF, 0x00, 0x00));

    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(actions, 2);
}

TEST_F(ButtonBaseTest, DisabledButtonIgnoresClicksAndShowsTheForbiddenCursor)
{
    QSignalSpy holds(button, &ButtonBase::pressedChanged);
    button->setButtonEnabled(false);
    clickInWindow(centreInWindow(button));
    QTest::keyClick(button, Qt::Key_Space);
    button->click();
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(holds.count(), 0);
    // Nor does the press reach what lies behind the button.
    EXPECT_EQ(backdrop->presses, 0);
    // Still enabled for Qt, which would otherwise drop the cursor.
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->cursor().shape(), Qt::ForbiddenCursor);
    EXPECT_EQ(iconColour(), QColor(0x9E, 0x9E, 0x9E));

    button->setButtonEnabled(true);
    clickInWindow(centreInWindow(button));
    EXPECT_EQ(actions, 1);
}

TEST_F(ButtonBaseTest, AHoldThatLeavesTheButtonIsCancelled)
{
    QSignalSpy holds(button, &ButtonBase::pressedChanged);
    const QPoint inside = centreInWindow(button);
    const QPoint outside = inside + QPoint(200, 0);
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, inside);
    EXPECT_TRUE(button->isDown());
    QTest::mouseMove(window->windowHandle(), outside);
    EXPECT_FALSE(button->isDown());
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, outside);
    EXPECT_EQ(holds.count(), 2);
    EXPECT_EQ(actions, 0);

    // Disabling the button in the middle of a hold cancels it too.
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, inside);
    button->setButtonEnabled(false);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(holds.count(), 4);
    EXPECT_EQ(actions, 0);
}

} // namespace
} // namespace panel::test
