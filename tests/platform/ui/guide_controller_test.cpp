/*
 * Tests a guided tour that highlights the parts of a view one after the other, with a card beside
 * each. The controller keeps the current order, 0 when no tour runs and 1 to 3 here, and moves
 * between steps asynchronously; the overlay shows the step, takes the clicks and turns some of
 * them into moves. The fixture's steps write each hook they run into a journal, and the callbacks
 * write each question into `asked`. A test therefore asks for a move, waits with `settle`, and
 * then compares the order and both lists. The last tests check the placing of the card as a plain
 * calculation.
 */
#include "panel_app/platform/ui/guide_controller.h"
#include "panel_app/platform/ui/guide_host.h"
#include "panel_app/platform/ui/guide_overlay.h"
#include "panel_app/platform/ui/guide_step.h"
#include "panel_app/utils/logger/log_factory.h"

#include "app/app_test_helpers.h"
#include "platform/ui/ui_test.h"
#include "support/wait.h"

#include <QCoroTimer>
#include <QPushButton>
#include <QSignalSpy>

namespace panel::test {
namespace {

// A step that writes its hooks into a shared journal and says what the
// overlay showed while it ran.
class JournalStep : public GuideStep {
public:
    // Keeps a reference to the journal, which must outlive the step.
    JournalStep(QWidget* target, GuideController& controller, int order, QStringList& journal)
        : GuideStep(target, controller, order)
        , m_journal(journal)
    {
    }

    // Read whenever the step is asked, so a test sets it before the step is shown. It decides both
    // whether a tap moves on and whether the hand cursor appears.
    bool movesOn = false;
    CardDecoration decoration;
    // Makes `activate` last longer, which keeps a move under way while a test does something else.
    std::chrono::milliseconds hookWait{0};

    bool tapMovesOn() const override { return movesOn; }
    CardDecoration cardDecoration() const override { return decoration; }
    // The inset of 2 is why the tests widen a part's rectangle by 2 px on each side before
    // comparing it with the highlight.
    HighlightDecoration highlightDecoration() const override { return {.inset = 2, .clickCursor = movesOn}; }
    QSize cardSize() const override { return {200, 80}; }

    QWidget* buildCard(const StepGeometry& geometry, const CardDecoration&, QWidget* parent) override
    {
        // The number in the object name lets a test find the card of a given step. A click on the
        // card asks the controller for the next step, without going through the highlight.
        auto* card = new QPushButton(QStringLiteral("card %1").arg(geometry.order), parent);
        card->setObjectName(QStringLiteral("card-%1").arg(geometry.order));
        QObject::connect(card, &QPushButton::clicked, card, [controller = geometry.controller] { controller->next(); });
        return card;
    }

    QCoro::Task<> activate(int fromOrder) override
    {
        // Noted before the wait, so the journal gives the moment at which the hook began.
        note(QStringLiteral("%1 in from %2").arg(order()).arg(fromOrder));
        if (hookWait.count() > 0)
            co_await QCoro::sleepFor(hookWait);
    }

    QCoro::Task<> deactivate(int toOrder) override
    {
        note(QStringLiteral("%1 out to %2").arg(order()).arg(toOrder));
        co_return;
    }

private:
    // Adds the order of the step the overlay shows at this moment, or 0 when there is no overlay
    // or it holds no step. The first start thus gives `1 in from 0 (shown 0)`.
    void note(const QString& what)
    {
        GuideOverlay* overlay = controller().overlay();
        GuideStep* shown = overlay ? overlay->step() : nullptr;
        m_journal << QStringLiteral("%1 (shown %2)").arg(what).arg(shown ? shown->order() : 0);
    }

    QStringList& m_journal;
};

class GuideControllerTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The log must be open before the controller runs, since one test looks for a warning the
        // controller writes.
        LogFactory::init(tempPath());
        Timings timings = Timings::current();
        // Short limits keep the test of a hidden part quick: the controller looks every 5 ms and
        // gives up after 200 ms.
        timings.guideTargetLimit = std::chrono::milliseconds(200);
        timings.guideTargetPollStep = std::chrono::milliseconds(5);
        Timings::set(timings);
        // A tour of three steps. Both callbacks note the question before they answer with `allow`,
        // so a refused move leaves a trace too.
        controller = std::make_unique<GuideController>(QStringLiteral("test"), 3,
            GuideCallbacks{
                .beforePrevious =
                    [this](int order) {
                        asked << QStringLiteral("back %1").arg(order);
                        return allow;
                    },
                .beforeClose =
                    [this](int order) {
                        asked << QStringLiteral("close %1").arg(order);
                        return allow;
                    },
            });
        guideHost = new GuideHost(*controller, new QWidget, {.barrier = QColor(0, 0, 0, 173)}, content);
        guideHost->setGeometry(0, 0, 800, 600);
        guideHost->show();
        const QList<QRect> places{{40, 40, 120, 60}, {300, 200, 150, 80}, {600, 400, 100, 100}};
        for (int order = 1; order <= 3; ++order) {
            auto* part = new QPushButton(QStringLiteral("part %1").arg(order), guideHost->child());
            // Orders count from 1 and lists from 0, so step 2 belongs to `parts[1]` and
            // `steps[1]`.
            part->setGeometry(places[order - 1]);
            part->show();
            QObject::connect(part, &QPushButton::clicked, part, [this, order] { partClicks << order; });
            parts << part;
            steps << new JournalStep(part, *controller, order, journal);
        }
    }

    void TearDown() override
    {
        // The controller goes first, while the log is still open and the base fixture has not yet
        // wound down.
        controller.reset();
        runTask(LogFactory::destroy());
        UiTest::TearDown();
    }

    bool settled() const { return !controller->isMoving(); }
    // Waits until no move is under way. A failed ASSERT leaves only this function, not the test
    // that called it.
    void settle()
    {
        ASSERT_TRUE(waitUntil([this] { return settled(); }));
    }
    // Starts the tour and asks for `order - 1` further moves, so `startAt(3)` is one start and two
    // nexts. It settles after each one, because a next asked during a move is dropped. The journal
    // is cleared at the end, so a test sees only its own hooks; `asked` needs no clearing, since
    // moving forward asks nothing.
    void startAt(int order)
    {
        controller->start(parts[0]);
        settle();
        for (int i = 1; i < order; ++i) {
            controller->next();
            settle();
        }
        journal.clear();
        ASSERT_EQ(controller->order(), order);
    }

    std::unique_ptr<GuideController> controller;
    GuideHost* guideHost = nullptr;
    QList<QPushButton*> parts;
    QList<JournalStep*> steps;
    QStringList journal;
    QStringList asked;
    // Filled only when a click gets through the overlay to a part.
    QList<int> partClicks;
    bool allow = true;
};

TEST_F(GuideControllerTest, MovesRunTheHooksInOrderBothWays)
{
    QSignalSpy shown(controller.get(), &GuideController::stepShown);
    controller->start(parts[0]);
    settle();
    EXPECT_EQ(controller->order(), 1);
    ASSERT_NE(controller->overlay(), nullptr);
    // The overlay lies on the window's overlay host and covers all of it, not just the guide's own
    // host.
    EXPECT_EQ(controller->overlay()->parentWidget(), host);
    EXPECT_EQ(controller->overlay()->geometry(), host->rect());
    EXPECT_EQ(controller->overlay()->step(), steps[0]);

    // The move has to wait for this slow hook; if it did not, the later entries would come out of
    // order.
    steps[1]->hookWait = std::chrono::milliseconds(30);
    controller->next();
    settle();
    controller->previous();
    settle();
    // The old step leaves before the new one enters, yet the overlay goes on showing the old one
    // while the new one's `activate` runs: hence `2 in from 1 (shown 1)`.
    EXPECT_EQ(journal,
        QStringList({
            QStringLiteral("1 in from 0 (shown 0)"),
            QStringLiteral("1 out to 2 (shown 1)"),
            QStringLiteral("2 in from 1 (shown 1)"),
            QStringLiteral("2 out to 1 (shown 2)"),
            QStringLiteral("1 in from 2 (shown 2)"),
        }));
    // Only going back asks first; the start and the next before it asked nothing.
    EXPECT_EQ(asked, QStringList{QStringLiteral("back 2")});
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[1].at(0).toInt(), 2);
    // Part 1 is at (40, 40) and 120 by 60 in size, so its highlight is at (38, 38) and 124 by 64.
    EXPECT_EQ(controller->overlay()->highlight(), QRectF(parts[0]->geometry().adjusted(-2, -2, 2, 2)));
}

TEST_F(GuideControllerTest, StartWhileRunningGoesBackToTheFirstStep)
{
    startAt(3);
    controller->start(parts[0]);
    settle();
    EXPECT_EQ(controller->order(), 1);
    // The jump goes straight from 3 to 1; step 2 runs no hook.
    EXPECT_EQ(journal, QStringList({QStringLiteral("3 out to 1 (shown 3)"), QStringLiteral("1 in from 3 (shown 3)")}));
    // At order 1 already, start changes nothing.
    journal.clear();
    controller->start(parts[0]);
    settle();
    EXPECT_TRUE(journal.isEmpty());
}

TEST_F(GuideControllerTest, PreviousAtTheFirstStepDoesNothing)
{
    startAt(1);
    controller->previous();
    settle();
    EXPECT_EQ(controller->order(), 1);
    EXPECT_TRUE(journal.isEmpty());
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(GuideControllerTest, NextAtTheLastStepCloses)
{
    startAt(3);
    QSignalSpy closed(controller.get(), &GuideController::closed);
    // Watches the overlay, which is deleted only once the event loop runs, after the tour has
    // closed.
    QPointer<GuideOverlay> overlay = controller->overlay();
    controller->next();
    settle();
    EXPECT_EQ(controller->order(), 0);
    EXPECT_EQ(asked, QStringList{QStringLiteral("close 3")});
    // Going to 0 means that the tour ends.
    EXPECT_EQ(journal, QStringList{QStringLiteral("3 out to 0 (shown 3)")});
    EXPECT_EQ(closed.size(), 1);
    EXPECT_TRUE(waitUntil([&] { return overlay.isNull(); }));
    EXPECT_EQ(controller->overlay(), nullptr);
}

TEST_F(GuideControllerTest, CallbacksThatSayNoKeepTheStep)
{
    startAt(2);
    // The question comes before any hook, so a refusal leaves the journal empty and the step as it
    // was.
    allow = false;
    controller->previous();
    settle();
    controller->close();
    settle();
    EXPECT_EQ(controller->order(), 2);
    EXPECT_EQ(asked, QStringList({QStringLiteral("back 2"), QStringLiteral("close 2")}));
    EXPECT_TRUE(journal.isEmpty());
    allow = true;
    controller->close();
    settle();
    EXPECT_EQ(controller->order(), 0);
}

TEST_F(GuideControllerTest, NextAskedDuringAMoveIsDropped)
{
    startAt(1);
    // Keeps the first move open while the other two are asked. Had they been queued, the tour
    // would have gone past step 2.
    steps[1]->hookWait = std::chrono::milliseconds(50);
    controller->next();
    controller->next();
    controller->next();
    settle();
    EXPECT_EQ(controller->order(), 2);
}

TEST_F(GuideControllerTest, MovesWaitForAHold)
{
    startAt(1);
    // Moves wait for as long as this object lives. Unlike a next asked during a move, the one
    // asked under a hold is kept and runs when the hold is released.
    auto hold = controller->holdMoves();
    controller->next();
    processEventsFor(std::chrono::milliseconds(40));
    EXPECT_EQ(controller->order(), 1);
    EXPECT_TRUE(journal.isEmpty());
    hold.reset();
    settle();
    EXPECT_EQ(controller->order(), 2);
}

TEST_F(GuideControllerTest, AStepWhosePartIsNotShownClosesTheTour)
{
    startAt(1);
    // The part exists but is not visible, so the controller waits for it until the limit set in
    // SetUp runs out.
    parts[1]->hide();
    controller->next();
    settle();
    EXPECT_EQ(controller->order(), 0);
    // The question names step 2, the one that could not be shown, and not step 1, from which the
    // tour came.
    EXPECT_EQ(asked, QStringList{QStringLiteral("close 2")});
    EXPECT_TRUE(findLogged(QStringLiteral("The guide `test` closes: the part of its step 2 was not shown in time."), LogLevel::warning));
}

TEST_F(GuideControllerTest, APartThatDiesWhileShownBreaksNothing)
{
    startAt(2);
    // Taken before the part is deleted, since the overlay has to keep this rectangle once there is
    // nothing left to follow.
    const QRectF highlight = controller->overlay()->highlight();
    delete parts[1];
    processEventsFor(std::chrono::milliseconds(20));
    EXPECT_EQ(controller->overlay()->highlight(), highlight);
    clickInWindow(highlight.center().toPoint());
    controller->next();
    settle();
    EXPECT_EQ(controller->order(), 3);
    // There is no `2 out to 3`: the step of the deleted part runs no hook, and the overlay shows
    // no step (0) while step 3 enters.
    EXPECT_EQ(journal, QStringList{QStringLiteral("3 in from 2 (shown 0)")});
}

TEST_F(GuideControllerTest, TheOverlayTakesEveryClick)
{
    startAt(1);
    // The barrier: nothing under it is reached, and the tour stays.
    clickInWindow(centreInWindow(parts[2]));
    // The highlight of a step that does not move on: the part is not reached either.
    clickInWindow(centreInWindow(parts[0]));
    settle();
    EXPECT_TRUE(partClicks.isEmpty());
    EXPECT_EQ(controller->order(), 1);

    // Set before step 2 is shown. The tap on its highlight moves the tour on, but the button under
    // it still gets no click.
    steps[1]->movesOn = true;
    controller->next();
    settle();
    clickInWindow(centreInWindow(parts[1]));
    settle();
    EXPECT_TRUE(partClicks.isEmpty());
    EXPECT_EQ(controller->order(), 3);
}

TEST_F(GuideControllerTest, KeysDoNotReachWhatLiesUnderTheOverlay)
{
    // Opened before the guide, so it lies under the overlay. Escape would close it if the key got
    // through.
    const OverlayHandle dialog = host->open(new QWidget, {.kind = OverlayKind::dialog});
    startAt(1);
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    EXPECT_TRUE(dialog.isOpen());
    EXPECT_EQ(controller->order(), 1);
    controller->close();
    settle();
    // Once the guide is gone, Escape reaches the dialog again.
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isOpen());
}

TEST_F(GuideControllerTest, ADoubleClickOnAMovingHighlightMovesOnce)
{
    // Both steps move on when tapped, so a second move caused by the same double click could show
    // up as a wrong order.
    steps[0]->movesOn = true;
    steps[1]->movesOn = true;
    startAt(1);
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, centreInWindow(parts[0]));
    settle();
    EXPECT_EQ(controller->order(), 2);
}

// A part still sliding into place when its step shows (a panel that slides
// in): the highlight ends on where the part comes to rest, even when it
// moved while the highlight was on its way.
TEST_F(GuideControllerTest, TheHighlightEndsWhereAPartThatMovedComesToRest)
{
    Timings timings = Timings::current();
    timings.animationScale = 1;
    timings.guideAnimation = std::chrono::milliseconds(150);
    Timings::set(timings);
    startAt(1);
    // The first highlight must be in place, so that the next one has somewhere to travel from.
    ASSERT_TRUE(waitUntil([this] { return controller->overlay() && controller->overlay()->highlight().isValid(); }));
    controller->next();
    settle();
    ASSERT_EQ(controller->order(), 2);
    // Moved after the step has settled but while the highlight may still be travelling: the part
    // goes from x 300 to 347.
    parts[1]->move(parts[1]->pos() + QPoint(47, 0));
    GuideOverlay* overlay = controller->overlay();
    ASSERT_NE(overlay, nullptr);
    // Where the highlight must end, in the overlay's own coordinates and with the inset of 2
    // added.
    const QRect rest = QRect(overlay->mapFromGlobal(parts[1]->mapToGlobal(QPoint())), parts[1]->size()).adjusted(-2, -2, 2, 2);
    // Well over the 150 ms of one animation, which leaves time for the highlight to follow the
    // part to its new place.
    processEventsFor(std::chrono::milliseconds(400));
    EXPECT_EQ(overlay->highlight().toRect(), rest);
}

TEST_F(GuideControllerTest, ABarrierTapCountsAsNextOnlyWhenTheDecorationSaysSo)
{
    // Set on step 2 only, so the same tap is ignored at step 1 and counts as next at step 2.
    steps[1]->decoration.barrierTapIsNext = true;
    startAt(1);
    // Right of all three parts, the widest of which reaches x 699, so the tap lands on the
    // barrier.
    clickInWindow(QPoint(780, 20));
    settle();
    EXPECT_EQ(controller->order(), 1);
    controller->next();
    settle();
    clickInWindow(QPoint(780, 20));
    settle();
    EXPECT_EQ(controller->order(), 3);
}

TEST_F(GuideControllerTest, TheHandCursorShowsOverAHighlightThatMovesOn)
{
    steps[0]->movesOn = true;
    startAt(1);
    GuideOverlay* overlay = controller->overlay();
    QTest::mouseMove(window->windowHandle(), centreInWindow(parts[0]));
    EXPECT_TRUE(waitUntil([overlay] { return overlay->cursor().shape() == Qt::PointingHandCursor; }));
    // Away from the highlight, the arrow has to come back.
    QTest::mouseMove(window->windowHandle(), QPoint(780, 20));
    EXPECT_TRUE(waitUntil([overlay] { return overlay->cursor().shape() == Qt::ArrowCursor; }));
}

TEST_F(GuideControllerTest, TheCardTakesItsOwnClicks)
{
    startAt(1);
    auto* card = controller->overlay()->findChild<QPushButton*>(QStringLiteral("card-1"));
    ASSERT_NE(card, nullptr);
    // The card gets the size that `cardSize` asks for, not the one the button would choose.
    EXPECT_EQ(card->size(), QSize(200, 80));
    clickInWindow(centreInWindow(card));
    settle();
    EXPECT_EQ(controller->order(), 2);
}

TEST_F(GuideControllerTest, StartBindsTheHostThatHoldsTheView)
{
    // A second host built later binds the controller to itself...
    auto* other = new GuideHost(*controller, new QWidget, {.barrier = QColor(255, 0, 0)}, content);
    other->setGeometry(0, 0, 10, 10);
    EXPECT_EQ(controller->host(), other);
    // ...but a start from a view of the first host shows the first host's guide.
    controller->start(parts[0]);
    settle();
    EXPECT_EQ(controller->host(), guideHost);
    ASSERT_NE(controller->overlay(), nullptr);
    // The two hosts have different barrier colours, so the colour tells whose settings the overlay
    // took.
    EXPECT_EQ(controller->overlay()->settings().barrier, QColor(0, 0, 0, 173));
}

// One placing of a card: the side and gap asked for, and the top left corner expected.
struct PlaceCase {
    CardSide side;
    int gap;
    QPoint topLeft;
};

// GoogleTest finds this by argument type and prints it when a case fails, instead of the raw bytes
// of the struct.
void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << "side " << static_cast<int>(c.side) << ", gap " << c.gap;
}

class GuideCardPlaceTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(GuideCardPlaceTest, PutsTheCardBySideAndGap)
{
    const PlaceCase& c = GetParam();
    const QRect highlight(300, 200, 200, 100); // right edge 499, bottom 299
    const QRect placed = GuideOverlay::placeCard(highlight, QSize(100, 50), c.side, c.gap, QRect(0, 0, 1000, 800));
    EXPECT_EQ(placed.topLeft(), c.topLeft);
    EXPECT_EQ(placed.size(), QSize(100, 50));
}

// For a side outside the part, the gap lies between the part and the card: `leftTop` with 25 gives
// x = 300 - 100 - 25 = 175. For a side inside, it is kept from both edges: `insideBottomRight`
// with 35 gives x = 500 - 100 - 35 = 365 and y = 300 - 50 - 35 = 215. In the automatic case there
// are 500 px below the part as well as to its right, and the right is chosen.
INSTANTIATE_TEST_SUITE_P(Sides, GuideCardPlaceTest,
    testing::Values(PlaceCase{CardSide::belowLeft, 10, {300, 310}}, PlaceCase{CardSide::belowRight, 10, {400, 310}},
        PlaceCase{CardSide::leftTop, 25, {175, 200}}, PlaceCase{CardSide::leftBottom, 10, {190, 250}}, PlaceCase{CardSide::rightTop, 10, {510, 200}},
        PlaceCase{CardSide::rightBottom, 10, {510, 250}}, PlaceCase{CardSide::insideTopLeft, 0, {300, 200}},
        PlaceCase{CardSide::insideTopRight, 10, {390, 210}}, PlaceCase{CardSide::insideBottomRight, 35, {365, 215}},
        // The most room lies right of the part (500 px).
        PlaceCase{CardSide::automatic, 18, {518, 200}}));

TEST(GuideCardPlace, KeepsTheCardInsideTheWindow)
{
    // The side and gap alone would give x = 980 + 10 = 990, and the card would end at 1190 in a
    // window 1000 wide. It is pushed back to 1000 - 200 = 800 and keeps its y, even though it then
    // covers the highlight.
    const QRect placed = GuideOverlay::placeCard(QRect(900, 10, 80, 40), QSize(200, 100), CardSide::rightTop, 10, QRect(0, 0, 1000, 800));
    EXPECT_EQ(placed, QRect(800, 10, 200, 100));
}

} // namespace
} // namespace panel::test
