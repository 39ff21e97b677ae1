#include "platform/ui/ui_test.h"

#include "panel_app/platform/ui/button_base.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QStyleHints>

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

// An add that puts a delete in its own place, as a list's rows do: the
// second click of a double click on the add lands on the delete and is
// refused; a click that begins after the interval deletes, and a second
// delete at once is refused again (the next row has moved up under it).
TEST_F(ButtonBaseTest, ADeleteRefusesTheSecondClickOfADoubleClick)
{
    auto* remove = new ButtonBase(backdrop);
    remove->setGeometry(button->geometry());
    remove->setRowEdit(ButtonBase::RowEdit::deletes);
    int removed = 0;
    remove->setPressAction([&removed] { ++removed; });
    remove->hide();
    button->setRowEdit(ButtonBase::RowEdit::adds);
    button->setPressAction([this, remove] {
        ++actions;
        button->hide();
        remove->show();
    });
    const QPoint point = centreInWindow(button);
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // The test clock spaces each click past the interval; these follow within it.
    const auto soon = [interval] { QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval - interval / 4; };
    clickInWindow(point);
    soon();
    clickInWindow(point);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(removed, 0) << "the second click of the double click deleted";

    clickInWindow(point);
    EXPECT_EQ(removed, 1) << "a click after the interval deletes";
    soon();
    clickInWindow(point);
    EXPECT_EQ(removed, 1) << "a delete within the interval of a delete";

    // Keys and the program's own clicks are never refused.
    soon();
    remove->click();
    EXPECT_EQ(removed, 2);
    remove->setFocus(Qt::TabFocusReason);
    QTest::keyClick(remove, Qt::Key_Space);
    EXPECT_EQ(removed, 3);
}

} // namespace
} // namespace panel::test
