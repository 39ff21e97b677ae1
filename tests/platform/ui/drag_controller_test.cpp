/*
 * Follows a drag from the press on a source, through the targets it passes, to its single outcome.
 * The fixture registers one source and two targets with the shared DragController, and their
 * callbacks write into `events` and `outcomes`, which the tests compare as whole lists. Mouse
 * events go to the window and not to a widget, so the controller has to work out for itself what
 * lies under the pointer. The controller is a singleton, so a drag must have ended before the next
 * test begins.
 */
#include "platform/ui/ui_test.h"

#include "panel_app/platform/ui/drag_controller.h"
#include "panel_app/platform/ui/painted_effects.h"

#include <QPainter>

namespace panel::test {
namespace {

// A cell that paints itself, honouring its painted opacity.
class Cell : public QWidget {
public:
    // Shows itself, because a child added to a parent that is already visible stays hidden until
    // it is shown.
    Cell(QWidget* parent, QRect geometry)
        : QWidget(parent)
    {
        setGeometry(geometry);
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(Effects::effectiveOpacity(this));
        painter.fillRect(rect(), Qt::red);
    }
};

// A cell that paints only a disc: the corners show what lies beneath it.
class Disc : public QWidget {
public:
    Disc(QWidget* parent, QRect geometry)
        : QWidget(parent)
    {
        setGeometry(geometry);
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setBrush(Qt::red);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(rect());
    }
};

// Its members have to be public: the lambdas in the table of cases reach them through a
// DragControllerTest reference, which a class derived from the fixture may not do with protected
// members.
class DragControllerTest : public UiTest {
public:
    void SetUp() override
    {
        UiTest::SetUp();
        source = new Cell(content, {20, 20, 100, 100});
        target = new Cell(content, {300, 20, 100, 100});
        refusing = new Cell(content, {500, 20, 100, 100});
        // The callbacks read `payload` and `acceptedId` at the time they are called, so a test can
        // change the answers after registration, even in the middle of a drag.
        drags().registerSource(source,
            {
                .payload = [this]() -> std::optional<QString> { return payload; },
                .onStart = [this](const QString& id) { events << QStringLiteral("start:") + id; },
                .onEnd = [this](DragOutcome outcome) { outcomes << outcome; },
            });
        drags().registerTarget(target,
            {
                .accepts = [this](const QString& id) { return id == acceptedId; },
                .onEnter = [this](const QString& id) { events << QStringLiteral("enter:") + id; },
                .onLeave = [this] { events << QStringLiteral("leave"); },
                .onDrop = [this](const QString& id) { events << QStringLiteral("drop:") + id; },
            });
        // Its enter and drop callbacks write entries that no expected list contains, so calling
        // either one fails the test.
        drags().registerTarget(refusing,
            {
                .accepts = [](const QString&) { return false; },
                .onEnter = [this](const QString&) { events << QStringLiteral("refusing entered"); },
                .onDrop = [this](const QString&) { events << QStringLiteral("refusing dropped"); },
            });
    }

    void TearDown() override
    {
        // Ends a drag that a failed ASSERT may have left open in the singleton, before the base
        // fixture winds down.
        drags().cancel();
        UiTest::TearDown();
    }

    static DragController& drags() { return DragController::instance(); }

    QWindow* handle() const { return window->windowHandle(); }
    void press(QPoint at) { QTest::mousePress(handle(), Qt::LeftButton, {}, at); }
    void moveTo(QPoint at) { QTest::mouseMove(handle(), at); }
    void release(QPoint at) { QTest::mouseRelease(handle(), Qt::LeftButton, {}, at); }

    // Presses the source at (30, 40) of its own and drags it over `to`.
    void dragTo(QPoint to)
    {
        // The first move of 30 px is long enough to turn the press into a drag, the second one
        // carries it to its place. The button stays down, so the caller still has to release it or
        // end the drag another way.
        press(inWindow(source, {30, 40}));
        moveTo(inWindow(source, {30, 70}));
        moveTo(to);
    }

    // Null after a test has deleted the source; the table of cases then builds a new one.
    Cell* source = nullptr;
    Cell* target = nullptr;
    Cell* refusing = nullptr;
    // Empty means that the source has nothing to give, and no drag starts.
    std::optional<QString> payload = QStringLiteral("cell-1");
    QString acceptedId = QStringLiteral("cell-1");
    QStringList events;
    QList<DragOutcome> outcomes;
};

// The copy that follows the pointer is the cell as it looks, not the cell
// on a tile of the window colour.
TEST_F(DragControllerTest, TheCopyShowsOnlyWhatTheCellPaints)
{
    // A blue ground under a red disc makes it visible whether the copy brings a background of its
    // own.
    content->setStyleSheet(QStringLiteral("#content { background: #0000FF; }"));
    content->setAttribute(Qt::WA_StyledBackground);
    auto* disc = new Disc(content, {20, 300, 100, 100});
    drags().registerSource(disc, {.payload = []() -> std::optional<QString> { return QStringLiteral("disc"); }});
    QTest::mousePress(handle(), Qt::LeftButton, {}, inWindow(disc, {50, 50}));
    moveTo(inWindow(disc, {50, 80}));
    moveTo(QPoint(400, 400));
    ASSERT_NE(drags().ghost(), nullptr);
    const QImage shot = window->grab().toImage();
    const QRect copy = drags().ghost()->geometry();
    EXPECT_EQ(shot.pixelColor(copy.center()), QColor(Qt::red));
    // The point (2, 2) is about 68 px from the middle of a 100 px cell, well outside the disc's
    // radius of 50, so the blue of the window must show through.
    EXPECT_EQ(shot.pixelColor(copy.topLeft() + QPoint(2, 2)), QColor(Qt::blue));
    release(QPoint(400, 400));
}

TEST_F(DragControllerTest, DropOnATargetEntersLeavesAndDropsOnce)
{
    dragTo(centreInWindow(refusing));
    ASSERT_TRUE(drags().isDragging());
    EXPECT_EQ(drags().payload(), QStringLiteral("cell-1"));
    // The source is dimmed while its copy travels, and gets its full opacity back when the drag
    // ends.
    EXPECT_DOUBLE_EQ(Effects::opacity(source), 0.35);
    // The ghost follows the pointer, keeping the offset of the grab.
    ASSERT_NE(drags().ghost(), nullptr);
    // (30, 40) is the point of the source at which `dragTo` pressed.
    EXPECT_EQ(drags().ghost()->geometry().topLeft(), centreInWindow(refusing) - QPoint(30, 40));
    EXPECT_EQ(drags().ghost()->size(), source->size());
    // The pointer is over `refusing`, but a target that does not accept the payload never becomes
    // the current one.
    EXPECT_EQ(drags().currentTarget(), nullptr);

    moveTo(centreInWindow(target));
    EXPECT_EQ(drags().currentTarget(), target);
    // A second move inside the same target must not enter it again.
    moveTo(inWindow(target, {10, 10}));
    release(inWindow(target, {10, 10}));

    // Leave comes before drop, so a target can undo its hover look in `onLeave` alone and treat
    // the drop separately.
    EXPECT_EQ(events, (QStringList{"start:cell-1", "enter:cell-1", "leave", "drop:cell-1"}));
    EXPECT_EQ(outcomes, (QList<DragOutcome>{DragOutcome::dropped}));
    EXPECT_FALSE(drags().isDragging());
    EXPECT_EQ(drags().ghost(), nullptr);
    EXPECT_DOUBLE_EQ(Effects::opacity(source), 1.0);

    // The next press starts afresh.
    dragTo(centreInWindow(target));
    release(centreInWindow(target));
    // The list was not cleared, so two entries mean one outcome for each of the two drags.
    EXPECT_EQ(outcomes.size(), 2);
}

TEST_F(DragControllerTest, EveryOtherEndRunsTheEndCallbackOnce)
{
    // One way for a drag to end. `end` is called while the drag is over `target`, which it has
    // already entered; that is why each expected list begins with start and enter.
    struct Case {
        const char* name;
        std::function<void(DragControllerTest&)> end;
        DragOutcome outcome;
        QStringList events;
    };
    const QList<Case> cases{
        {"released over nothing",
            [](DragControllerTest& t) {
                t.moveTo({200, 400});
                t.release({200, 400});
            },
            DragOutcome::missed, {"start:cell-1", "enter:cell-1", "leave"}},
        {"released over a refusing target",
            [](DragControllerTest& t) {
                t.moveTo(t.centreInWindow(t.refusing));
                t.release(t.centreInWindow(t.refusing));
            },
            DragOutcome::missed, {"start:cell-1", "enter:cell-1", "leave"}},
        {"target changed its mind before the drop",
            [](DragControllerTest& t) {
                // The target is asked again on release, so an acceptance given on entering does
                // not bind it. It gets its leave but no drop, and the drag counts as missed.
                t.acceptedId = QStringLiteral("another");
                t.release(t.centreInWindow(t.target));
            },
            DragOutcome::missed, {"start:cell-1", "enter:cell-1", "leave"}},
        {"escape", [](DragControllerTest& t) { QTest::keyClick(t.window.get(), Qt::Key_Escape); }, DragOutcome::cancelled,
            {"start:cell-1", "enter:cell-1", "leave"}},
        {"source destroyed",
            [](DragControllerTest& t) {
                // The end callback still runs although its widget is gone, and the move and
                // release that follow must not use the deleted source.
                delete t.source;
                t.source = nullptr;
                t.moveTo({200, 400});
                t.release({200, 400});
            },
            DragOutcome::sourceDestroyed, {"start:cell-1", "enter:cell-1", "leave"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only a case that deleted the source leaves it null; a case after it needs a new one,
        // registered with the same callbacks.
        if (!source) {
            source = new Cell(content, {20, 20, 100, 100});
            drags().registerSource(source,
                {.payload = [] { return std::optional<QString>(QStringLiteral("cell-1")); },
                    .onStart = [this](const QString& id) { events << QStringLiteral("start:") + id; },
                    .onEnd = [this](DragOutcome outcome) { outcomes << outcome; }});
        }
        // The cases share one fixture, so the lists and the accepted id, which one case changes,
        // start afresh each time.
        events.clear();
        outcomes.clear();
        acceptedId = QStringLiteral("cell-1");
        dragTo(centreInWindow(target));
        ASSERT_TRUE(drags().isDragging());
        c.end(*this);
        EXPECT_EQ(outcomes, (QList<DragOutcome>{c.outcome}));
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(drags().isDragging());
        EXPECT_EQ(drags().ghost(), nullptr);
        // Whatever follows belongs to no drag.
        moveTo({210, 410});
        release({210, 410});
        // Still the one outcome from before: the stray move and release added none.
        EXPECT_EQ(outcomes.size(), 1);
    }
}

TEST_F(DragControllerTest, APressWithoutPayloadOrMovementDragsNothing)
{
    // The path is the same as in a real drag, so the missing payload is the only thing that stops
    // it.
    payload.reset();
    dragTo(centreInWindow(target));
    release(centreInWindow(target));
    EXPECT_FALSE(drags().isDragging());
    EXPECT_TRUE(outcomes.isEmpty());

    payload = QStringLiteral("cell-1");
    press(inWindow(source, {30, 40}));
    // A move of 2 px across and 1 px down is too short to count as a drag, so even the start
    // callback stays silent.
    moveTo(inWindow(source, {32, 41}));
    EXPECT_FALSE(drags().isDragging());
    release(inWindow(source, {32, 41}));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(DragControllerTest, ADialogOverTheTargetsTakesTheDrop)
{
    dragTo(centreInWindow(refusing));
    // Opened in the middle of the drag. The pointer then moves to where `target` lies, but the
    // dialog covers it, so there is neither an enter nor a drop.
    const OverlayHandle dialog = host->open(new QWidget);
    moveTo(centreInWindow(target));
    release(centreInWindow(target));
    EXPECT_EQ(outcomes, (QList<DragOutcome>{DragOutcome::missed}));
    EXPECT_EQ(events, (QStringList{"start:cell-1"}));
    dialog.close();
}

} // namespace
} // namespace panel::test
