/*
 * Runs the tour over the loaded main screen and checks what is undone when it is left by Close or
 * Back. Guide::handleClose() and Guide::handlePrevious() act only after a delay, during which the
 * controller reports itself as held; a move requested meanwhile has to wait. The tests therefore
 * wait for the controller to be neither moving nor held before they look at dialogs, add panel,
 * edit mode and configuration. All fixtures share the controller from Guide::appCtrl(), so each
 * test must leave it idle. The last fixture checks the strips that the tour lays over the title
 * bar.
 */
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/platform/ui/drag_area.h"
#include "panel_app/platform/ui/guide_controller.h"
#include "panel_app/platform/ui/guide_host.h"
#include "panel_app/platform/ui/guide_overlay.h"
#include "panel_app/platform/ui/guide_step.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/guide/guide.h"
#include "panel_app/views/guide/title_bar_strips.h"

#include "views/home/main_screens_test.h"

#include <QCoroTimer>

namespace panel::test {
namespace {

// A tour step over a part of the designer whose leaving hook towards the
// next order opens a dialog, as the tour's own steps do.
class OpeningStep : public GuideStep {
public:
    // `opened` is null for a step that opens nothing. Otherwise it belongs to the test and must
    // live as long as the step can still be left.
    OpeningStep(QWidget* target, int order, int* opened)
        : GuideStep(target, Guide::appCtrl(), order)
        , m_opened(opened)
    {
    }

    // Only a move to the very next order opens the dialog; going from 4 back to 3 does nothing.
    // The counter rises before the alert, so the first dialog reads "Opened by the tour 1" and the
    // second one 2, which lets a test tell them apart.
    QCoro::Task<> deactivate(int toOrder) override
    {
        if (m_opened && toOrder == order() + 1) {
            ++*m_opened;
            UiDialog::alert(QStringLiteral("Opened by the tour %1").arg(*m_opened));
        }
        co_return;
    }

private:
    int* m_opened;
};

class GuideCleanUpTest : public MainScreensTest {
protected:
    void SetUp() override
    {
        MainScreensTest::SetUp();
        Timings timings = Timings::current();
        // The fade stays shorter than the clean-up's wait, as in the product.
        timings.animationScale = 0.1;
        // Long enough for a test to act while the clean-up is still pending, short enough to wait
        // out in each case. The timings are in place before startLoaded() brings up the screen.
        timings.guideCleanupDelay = std::chrono::milliseconds(60);
        timings.guideTargetLimit = std::chrono::milliseconds(500);
        timings.guideTargetPollStep = std::chrono::milliseconds(5);
        Timings::set(timings);
        startLoaded();
    }

    void TearDown() override
    {
        // The controller outlives the test, so a tour left open by a failed check is closed here,
        // while the screen is still there. The hold is awaited separately, because a clean-up can
        // still be pending when the tour no longer runs.
        GuideController& tour = Guide::appCtrl();
        if (tour.isRunning() || tour.isMoving()) {
            tour.close();
            waitUntil([&tour] { return !tour.isRunning() && !tour.isMoving(); });
        }
        waitUntil([&tour] { return !tour.isHeld(); });
        MainScreensTest::TearDown();
    }

    void settle()
    {
        // Both conditions are needed: after Back the tour has already arrived and stands still
        // while its clean-up is still waiting.
        GuideController& tour = Guide::appCtrl();
        ASSERT_TRUE(waitUntil([&tour] { return !tour.isMoving() && !tour.isHeld(); }));
    }

    // Test steps for orders 1 to `last` over the whole designer; the step of
    // order 4 opens a dialog on its way to 5, as the create button's does.
    void placeSteps(int last, int* opened = nullptr)
    {
        // No pointers are kept, since the steps are reached through the controller named in their
        // constructor. Only order 4 gets the counter, so no other step opens a dialog.
        for (int order = 1; order <= last; ++order)
            new OpeningStep(windowView(), order, order == 4 ? opened : nullptr);
    }

    QList<OverlayHandle> dialogs() const
    {
        // Counts only entries of kind dialog, so other overlays in the same host do not change the
        // result.
        QList<OverlayHandle> open;
        for (const OverlayHandle& entry : host()->entries()) {
            if (entry.kind() == OverlayKind::dialog)
                open << entry;
        }
        return open;
    }
};

// Selects the handler under test: handleClose() or handlePrevious().
enum class Clean { close, previous };

// The state expected once the clean-up for `order` is over. An empty `editable` means that the
// clean-up does not set the mode, which is different from setting it to false.
struct BandCase {
    Clean kind;
    int order;
    bool dialogClosed;
    bool panelShut;
    std::optional<bool> editable; // what the clean-up sets
    bool configClosed;
};

// PrintToStringParamName turns this output into the test name, such as "Close5" or "Back13". It
// must therefore stay unique per row and consist of letters and digits only.
void PrintTo(const BandCase& c, std::ostream* os)
{
    *os << (c.kind == Clean::close ? "Close" : "Back") << c.order;
}

class GuideCleanUpBandTest : public GuideCleanUpTest, public testing::WithParamInterface<BandCase> {};

TEST_P(GuideCleanUpBandTest, UndoesWhatTheTourOpenedForItsOrder)
{
    const BandCase& c = GetParam();
    ASSERT_NE(Guide::appCtrl().host(), nullptr) << "the root view hosts the tour";
    ASSERT_TRUE(runTask(state->setConfig(std::make_shared<TouchConfig>())));
    // Starts from the opposite of what the clean-up sets, so that a change is visible: Back from
    // 29 sets true and starts with false, Back from 31 sets false and starts with true. Rows that
    // set nothing start editable.
    const bool startEditable = c.editable ? !*c.editable : true;
    state->setEditable(startEditable);
    // The add panel is opened only in edit mode, which is why its visibility is expected to equal
    // `startEditable` below.
    if (startEditable)
        home->onAddButtonTap(true);
    const OverlayHandle dialog = UiDialog::alert(QStringLiteral("A dialog of the tour"));
    ASSERT_TRUE(dialog.isOpen());
    ASSERT_EQ(home->addPanelVisible(), startEditable);

    // The handlers are called directly with an order; no tour has to be running for them to clean
    // up.
    if (c.kind == Clean::close)
        Guide::handleClose(c.order);
    else
        Guide::handlePrevious(c.order);
    // Nothing happens before the overlay has faded.
    EXPECT_TRUE(dialog.isOpen());
    EXPECT_NE(state->config(), nullptr);
    settle();

    EXPECT_EQ(dialog.isOpen(), !c.dialogClosed);
    EXPECT_EQ(state->config() == nullptr, c.configClosed);
    // An open panel is expected only if it was opened at the start and the configuration is still
    // there. For Close from 9 the configuration goes and the row makes no claim about the panel.
    if (c.panelShut) {
        EXPECT_FALSE(home->addPanelVisible());
    } else if (startEditable && !c.configClosed) {
        EXPECT_TRUE(home->addPanelVisible());
    }
    // A mode set by the clean-up is checked even if the configuration was closed. An untouched
    // mode is compared only while the configuration remains.
    if (c.editable) {
        EXPECT_EQ(state->editable(), *c.editable);
    } else if (!c.configClosed) {
        EXPECT_EQ(state->editable(), startEditable);
    }
}

// Many rows sit at the two ends of a range of orders with the same result, so a limit moved by one
// is noticed: Close from 4 leaves the dialog open, 5 and 8 close it, and 9 closes the
// configuration instead. No Back row closes the configuration.
INSTANTIATE_TEST_SUITE_P(Orders, GuideCleanUpBandTest,
    testing::Values(
        // Close: orders 1 to 4 leave the designer alone.
        BandCase{Clean::close, 1, false, false, {}, false}, BandCase{Clean::close, 4, false, false, {}, false},
        BandCase{Clean::close, 5, true, false, {}, false}, BandCase{Clean::close, 8, true, false, {}, false},
        BandCase{Clean::close, 9, false, false, {}, true}, BandCase{Clean::close, 12, false, false, {}, true},
        BandCase{Clean::close, 13, false, true, {}, true}, BandCase{Clean::close, 16, false, true, {}, true},
        BandCase{Clean::close, 17, true, false, {}, true}, BandCase{Clean::close, 18, true, false, {}, true},
        BandCase{Clean::close, 19, false, false, {}, true}, BandCase{Clean::close, 22, false, false, {}, true},
        BandCase{Clean::close, 23, true, false, {}, true}, BandCase{Clean::close, 26, true, false, {}, true},
        BandCase{Clean::close, 27, false, false, {}, true}, BandCase{Clean::close, 29, false, false, true, true},
        BandCase{Clean::close, 30, false, false, true, true}, BandCase{Clean::close, 31, false, false, {}, true},
        BandCase{Clean::close, 34, false, false, {}, true},
        // Back: only the orders that opened something undo it.
        BandCase{Clean::previous, 5, true, false, {}, false}, BandCase{Clean::previous, 7, false, false, {}, false},
        BandCase{Clean::previous, 9, false, false, {}, false}, BandCase{Clean::previous, 13, false, true, {}, false},
        BandCase{Clean::previous, 17, true, false, {}, false}, BandCase{Clean::previous, 19, false, false, {}, false},
        BandCase{Clean::previous, 23, true, false, {}, false}, BandCase{Clean::previous, 25, false, false, {}, false},
        BandCase{Clean::previous, 29, false, false, true, false}, BandCase{Clean::previous, 31, false, false, false, false}),
    testing::PrintToStringParamName());

TEST_F(GuideCleanUpTest, AMoveSoonAfterBackWaitsForItsCleanUp)
{
    int opened = 0;
    placeSteps(5, &opened);
    GuideController& tour = Guide::appCtrl();
    tour.start(windowView());
    settle();
    // Four moves lead from order 1 to 5. Leaving order 4 on the way opens the first dialog.
    for (int i = 1; i < 5; ++i) {
        tour.next();
        settle();
    }
    ASSERT_EQ(tour.order(), 5);
    ASSERT_EQ(dialogs().size(), 1);

    // Back from 5, then Next at once: the back clean-up still has to close
    // the first dialog; the Next must not open its dialog before that.
    tour.previous();
    // settle() would be wrong here, because it also waits for the end of the hold, and the Next
    // below has to arrive during it.
    ASSERT_TRUE(waitUntil([&tour] { return tour.order() == 4 && !tour.isMoving(); }));
    EXPECT_TRUE(tour.isHeld());
    tour.next();
    settle();
    EXPECT_EQ(tour.order(), 5);
    EXPECT_EQ(opened, 2);
    const QList<OverlayHandle> open = dialogs();
    // One remaining dialog is not proof enough, so its message is read as well: number 2 shows
    // that the clean-up took the first dialog before Next opened another.
    ASSERT_EQ(open.size(), 1) << "the late clean-up closed the old dialog, not the new one";
    EXPECT_NE(open.first().widget()->findChild<QLabel*>(QStringLiteral("dialog-message")), nullptr);
    EXPECT_EQ(open.first().widget()->findChild<QLabel*>(QStringLiteral("dialog-message"))->text(), QStringLiteral("Opened by the tour 2"));

    // Closing at order 5 is one of the cases that close dialogs, so the second one must go too.
    tour.close();
    settle();
    EXPECT_TRUE(dialogs().isEmpty());
}

TEST_F(GuideCleanUpTest, CloseAndFinishAreAlwaysAllowed)
{
    placeSteps(34);
    GuideController& tour = Guide::appCtrl();
    tour.start(windowView());
    settle();
    tour.close();
    settle();
    // Order 0 together with a null overlay is the state in which no tour is shown.
    EXPECT_EQ(tour.order(), 0);
    EXPECT_EQ(tour.overlay(), nullptr);
}

TEST_F(GuideCleanUpTest, AnExitDuringTheCleanUpsWaitLeavesTheGoneStateAlone)
{
    ASSERT_TRUE(runTask(state->setConfig(std::make_shared<TouchConfig>())));
    QStringList errors;
    setErrorHandler([&errors](const QString& error, const QString&) { errors << error; });
    GuideController& tour = Guide::appCtrl();
    // Order 30 would set the mode and close the configuration once the wait is over.
    Guide::handleClose(30);
    // The teardown below is only meaningful while the clean-up is still waiting, so the hold is
    // asserted first.
    ASSERT_TRUE(tour.isHeld());
    main.window.reset();
    StateContainer::instance().reset();
    // The fixture's pointers refer to objects that have just gone, so they are cleared before
    // anything later can use them.
    state = nullptr;
    home = nullptr;
    // The pending clean-up must still release its hold with the app gone; otherwise later moves of
    // the shared controller would keep waiting.
    EXPECT_TRUE(waitUntil([&tour] { return !tour.isHeld(); }));
    EXPECT_FALSE(hasApp());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

class GuideStripsTest : public GuideCleanUpTest {
protected:
    void SetUp() override
    {
        GuideCleanUpTest::SetUp();
        placeSteps(5);
        Guide::appCtrl().start(windowView());
        settle();
        ASSERT_NE(Guide::appCtrl().overlay(), nullptr);
        // Fetched once at order 1 and still used after the tour has moved on, so the tests rely on
        // the overlay keeping its top layer from step to step.
        strips = qobject_cast<TitleBarStrips*>(Guide::appCtrl().overlay()->topLayer());
        ASSERT_NE(strips, nullptr);
    }

    // Mouse events are sent to the native window, so that it decides by position which widget
    // receives them. Points within a strip have to be mapped to window coordinates for that.
    QPoint inWindow(QWidget* widget, QPoint point) const { return widget->mapTo(main.window.get(), point); }

    TitleBarStrips* strips = nullptr;
};

TEST_F(GuideStripsTest, LieOverTheTitleBarOutsideTheToolbar)
{
    const int width = strips->width();
    EXPECT_EQ(strips->left()->geometry(), QRect(0, 0, 218, 72));
    // The gap between the strips runs from x 218 to 517, 300 px wide. The right strip takes
    // whatever is left: for a width of 1370 that is 852.
    EXPECT_EQ(strips->right()->geometry(), QRect(518, 0, width - 518, 72));
    // They cover the window's buttons, which lie at the right of the title bar.
    QWidget* atClose = main.window->childAt(QPoint(main.window->width() - 10, 20));
    // childAt() returns the innermost widget, which may be the strip itself or something inside
    // it.
    EXPECT_TRUE(atClose == strips->right() || strips->right()->isAncestorOf(atClose));
    // Between them the overlay takes the clicks.
    EXPECT_EQ(main.window->childAt(QPoint(300, 20)), Guide::appCtrl().overlay());
}

TEST_F(GuideStripsTest, AClickMovesOnAndADoubleClickOnlyOnce)
{
    GuideController& tour = Guide::appCtrl();
    QTest::mouseClick(main.window->windowHandle(), Qt::LeftButton, {}, inWindow(strips->left(), QPoint(100, 30)));
    settle();
    EXPECT_EQ(tour.order(), 2);

    const bool wasMaximized = main.window->maximized();
    // A double click contains a complete first click. That one moves the tour from 2 to 3, and the
    // rest must only toggle the maximized state, not move the tour to 4.
    QTest::mouseDClick(main.window->windowHandle(), Qt::LeftButton, {}, inWindow(strips->right(), QPoint(50, 30)));
    settle();
    EXPECT_EQ(tour.order(), 3);
    EXPECT_TRUE(waitUntil([&] { return main.window->maximized() != wasMaximized; }));
}

TEST_F(GuideStripsTest, ADragMovesTheWindowAndNotTheTour)
{
    GuideController& tour = Guide::appCtrl();
    const QPoint before = main.window->pos();
    const QPoint from = inWindow(strips->left(), QPoint(100, 30));
    QTest::mousePress(main.window->windowHandle(), Qt::LeftButton, {}, from);
    QTest::mouseMove(main.window->windowHandle(), from + QPoint(40, 0));
    // The pointer ends 60 px to the right and 10 px below the press, so the release must not count
    // as a click. Only the fact that the window moved is checked, not how far.
    QTest::mouseMove(main.window->windowHandle(), from + QPoint(60, 10));
    QTest::mouseRelease(main.window->windowHandle(), Qt::LeftButton, {}, from + QPoint(60, 10));
    settle();
    EXPECT_EQ(tour.order(), 1);
    EXPECT_NE(main.window->pos(), before);
}

} // namespace
} // namespace panel::test
