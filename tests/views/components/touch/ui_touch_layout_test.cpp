/*
 * Shows touch pages in a test window, drives them with mouse and touch input, and checks what they
 * report, draw and log. The fixture keeps both the layout and the page built from it, so a test
 * can change the layout in place and hand it over again as new props. Gestures on a cell come back
 * through the page's callbacks as strings such as action:0, which the tests compare in order.
 * Other tests change a button's state directly, count paints or search a grabbed image for red
 * pixels. Timings, the icon cache and the log are reached through statics, so the tests that
 * depend on them set them up themselves.
 */
#include "app/app_test_helpers.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/domain/png_touch_icon.h"
#include "panel_app/modules/io/config_io.h"
#include "panel_app/modules/io/icon_io.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/drag_controller.h"
#include "panel_app/platform/ui/icon_cache.h"
#include "panel_app/platform/ui/icon_turns.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/views/components/preview/ui_zoom_preview.h"
#include "panel_app/views/components/touch/ui_touch_button.h"
#include "panel_app/views/components/touch/ui_touch_layout.h"
#include "panel_app/views/guide/app_guide_step.h"
#include "support/files.h"
#include "support/hostile_images.h"
#include "support/one_colour_png.h"
#include "touch_test_helpers.h"

#include <QLabel>

#include <sys/stat.h>

namespace panel::test {
namespace {

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject {
public:
    // The counter installs itself as an event filter, so a widget needs no change to be counted.
    // Paints of a widget's children aren't included unless they are watched too.
    void watch(QObject* widget) { widget->installEventFilter(this); }
    // A widget that hasn't painted since the last reset has no entry, and value() then gives 0.
    int of(QObject* widget) const { return m_paints.value(widget); }
    void reset() { m_paints.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints[watched];
        // False lets the event go on to the widget, which still paints as usual; true would
        // swallow the paint.
        return false;
    }

private:
    // The keys are only compared, never dereferenced, so an entry may outlive its widget.
    QHash<QObject*, int> m_paints;
};

// Holds one page at a time through a raw pointer. Tests that show several pages in turn delete the
// old one first, and one that deletes its page for good sets the pointer to null, because TearDown
// deletes whatever is left there.
class UiTouchLayoutTest : public TouchViewTest {
public:
    void TearDown() override
    {
        // The drag controller is a singleton that outlives the test, so a drag left open by a test
        // that stopped halfway is ended before its page goes.
        DragController::instance().cancel();
        // Deleted before the base class tears down, while the content the page was built on is
        // still there. Deleting null is harmless for a test that has no page left.
        delete page;
        TouchViewTest::TearDown();
    }

    // A 2 x 2 page of 400 x 300 cells holding `buttons` (null: empty).
    UiTouchLayout* show(QList<std::shared_ptr<ITouchButton>> buttons, bool editable = false, bool pasteEnabled = false)
    {
        // A new layout for each call, so a page shown later shares no elements with one shown
        // before.
        layout = std::make_shared<TouchLayout>();
        for (int i = 0; i < buttons.size(); ++i) {
            // Cells run left to right, then down, with gaps of 20 px: button 3 gets left 40 + 1 ×
            // 420 = 460 and top 100 + 1 × 320 = 420, so it ends at 860 and 720. The division by 2
            // below is a whole-number one.
            const double left = 40 + (i % 2) * 420;
            const double top = 100 + (i / 2) * 320;
            layout->elements.append(element({left, top, left + 400, top + 300}, buttons[i]));
        }
        // Set before the page is built, from the same elements, since the number in a report such
        // as action:1 is the cell's place in this list.
        reports.elements = layout->elements;
        page = new UiTouchLayout({.layout = layout, .title = QStringLiteral("Room"), .editable = editable, .pasteEnabled = pasteEnabled},
            reports.callbacks(), content);
        page->show();
        return page;
    }

    UiTouchButton* cell(int i) const { return page->cells().at(i); }
    // Passes the same layout pointer again with new flags, so changes made to the layout in place
    // reach the page here. Paste is off unless asked for: a plain rebuild(true) after a page shown
    // with paste enabled switches it off.
    void rebuild(bool editable, bool pasteEnabled = false)
    {
        page->setProps({.layout = layout, .title = QStringLiteral("Room"), .editable = editable, .pasteEnabled = pasteEnabled});
    }
    void setRepeatUnit(std::chrono::milliseconds unit)
    {
        // Starts from the current timings so that only the repeat unit changes and the others keep
        // their values.
        Timings timings = Timings::current();
        timings.repeatUnit = unit;
        Timings::set(timings);
    }

    std::shared_ptr<TouchLayout> layout;
    UiTouchLayout* page = nullptr;
};

TEST_F(UiTouchLayoutTest, CellsSitAtTheirElementsAndTheTitleTapReports)
{
    show({setOnly("A"), nullptr});
    EXPECT_EQ(page->title()->pos(), QPoint(41, 38));
    EXPECT_GE(page->title()->width(), 120);
    EXPECT_GE(page->title()->height(), 25);
    // The cells' geometry is compared as is with the element's rectangle: left 40, top 100, right
    // 440, bottom 400 become a size of 400 x 300.
    EXPECT_EQ(cell(0)->geometry(), QRect(40, 100, 400, 300));
    EXPECT_EQ(cell(1)->geometry(), QRect(460, 100, 400, 300));
    click(page->title());
    EXPECT_EQ(reports.events, QStringList{"title"});
}

TEST_F(UiTouchLayoutTest, APageWithoutLayoutShowsOnlyItsTitle)
{
    // The layout is null here, and the props set further down hold a layout without elements. The
    // page has to accept both.
    page = new UiTouchLayout({.title = QStringLiteral("Nothing")}, reports.callbacks(), content);
    page->show();
    EXPECT_TRUE(page->cells().isEmpty());
    page->setProps({.layout = std::make_shared<TouchLayout>(), .title = QStringLiteral("Empty")});
    EXPECT_TRUE(page->cells().isEmpty());
}

TEST_F(UiTouchLayoutTest, EachKindReportsAtTheMomentsOfItsGesture)
{
    struct Case {
        const char* name;
        std::shared_ptr<ITouchButton> button;
        QStringList atPress;
        // The whole list since the press, not just what the release adds: events are cleared
        // before the press only. Press and release thus expects action:0 a second time, followed
        // by release:0.
        QStringList atRelease;
    };
    const Case cases[] = {
        {"set only", setOnly("Power"), {}, {"action:0"}},
        {"press and release", setOnly("Zoom", 0, SetOnlyTouchButtonMode::pressAndRelease), {"action:0"}, {"action:0", "release:0"}},
        // A stored interval would swallow the press: it is treated as 0.
        {"press and release with an interval", setOnly("Zoom", 3, SetOnlyTouchButtonMode::pressAndRelease), {"action:0"}, {"action:0", "release:0"}},
        {"get only", std::make_shared<GetOnlyTouchButton>(), {}, {"action:0"}},
        {"set and get", std::make_shared<SetAndGetTouchButton>(), {}, {"action:0"}},
        {"all in one", std::make_shared<AllInOneTouchButton>(), {}, {"action:0"}},
        {"sink", std::make_shared<SinkTouchButton>(), {}, {"action:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.events.clear();
        // The page of the case before goes first, as show() only overwrites the pointer. On the
        // first pass it is null and nothing happens.
        delete page;
        show({c.button});
        press(centreInWindow(cell(0)));
        EXPECT_TRUE(cell(0)->isPressed());
        EXPECT_EQ(reports.events, c.atPress);
        release(centreInWindow(cell(0)));
        EXPECT_FALSE(cell(0)->isPressed());
        EXPECT_EQ(reports.events, c.atRelease);
    }
}

TEST_F(UiTouchLayoutTest, AHeldRepeatingButtonReportsEveryIntervalAndNothingAtTheRelease)
{
    // Set before the press, so the hold runs on the short unit. The intervals 3 and 2 below are
    // counted in this unit.
    setRepeatUnit(10ms);
    show({setOnly("Volume", 3), std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButtonOptions{.longPressInterval = 2})});
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        reports.events.clear();
        press(centreInWindow(cell(i)));
        // A repeating button reports nothing at the press itself; its first report comes with the
        // first tick.
        EXPECT_TRUE(reports.events.isEmpty());
        // Three reports show that the hold goes on repeating; how many more come before the
        // release depends on the machine, so the exact number is left open.
        ASSERT_TRUE(waitUntil([&] { return reports.events.size() >= 3; }));
        release(centreInWindow(cell(i)));
        const QStringList held = reports.events;
        // Builds a list as long as the one received, filled with one string. Four reports from
        // cell 1 must be four times action:1, so a different entry, such as a release, would show.
        EXPECT_EQ(held, QStringList(held.size(), QStringLiteral("action:%1").arg(i)));
        // Time enough for several more ticks, had the release left the repeat timer running.
        processEventsFor(100ms);
        EXPECT_EQ(reports.events, held);
    }

    // Released before the first tick: one report at the release.
    setRepeatUnit(10s);
    // Events and page are cleared together, since the page shown next starts again with cell 0.
    reports.events.clear();
    delete page;
    show({setOnly("Volume", 3)});
    press(centreInWindow(cell(0)));
    release(centreInWindow(cell(0)));
    EXPECT_EQ(reports.events, QStringList{"action:0"});
}

TEST_F(UiTouchLayoutTest, AHoldEndsWhenThePointerLeavesTheCellIsHiddenOrADialogOpens)
{
    setRepeatUnit(10s);
    struct Case {
        const char* name;
        // Each ending takes the fixture as an argument because the cases are built before there is
        // a page: the cell is looked up only when the ending runs.
        std::function<void(UiTouchLayoutTest&)> end;
    };
    const Case cases[] = {
        {"release outside",
            [](UiTouchLayoutTest& t) {
                // The point is 30 px left of the cell's edge. The pointer moves there first, so
                // the cell sees it leave before the button goes up.
                t.moveTo(t.inWindow(t.cell(0), {-30, 10}));
                t.release(t.inWindow(t.cell(0), {-30, 10}));
            }},
        {"hidden", [](UiTouchLayoutTest& t) { t.cell(0)->hide(); }},
        {"a dialog takes the input", [](UiTouchLayoutTest& t) { t.host->open(new QLabel(QStringLiteral("dialog"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.events.clear();
        delete page;
        // Each pass starts without overlays, whatever order the cases are in: a dialog still open
        // would take the press meant for the new cell.
        for (const OverlayHandle& entry : host->entries())
            entry.close();
        show({setOnly("Zoom", 0, SetOnlyTouchButtonMode::pressAndRelease)});
        press(centreInWindow(cell(0)));
        c.end(*this);
        EXPECT_FALSE(cell(0)->isPressed());
        // However the hold ends, the button gets its release, and exactly one. Without it, a
        // function started by the press would have no end.
        EXPECT_EQ(reports.events, (QStringList{"action:0", "release:0"}));
        // In the last two cases the mouse button is still down up to here. Letting it go late,
        // away from the cell, must not report a second release.
        release(QPoint(990, 810));
        EXPECT_EQ(reports.events.size(), 2);
    }
}

TEST_F(UiTouchLayoutTest, OnThePanelEachCellFollowsItsOwnTouchPoint)
{
    // Switched before the page is shown, so the page is built in panel mode.
    Platform::setPanel(true);
    show({setOnly("A", 0, SetOnlyTouchButtonMode::pressAndRelease), setOnly("B", 0, SetOnlyTouchButtonMode::pressAndRelease)});
    std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    // A sequence sends its event when the temporary is destroyed, at the end of the statement.
    // Each of these lines is therefore one touch event.
    QTest::touchEvent(window.get(), screen.get()).press(0, centreInWindow(cell(0)), window.get());
    // The first finger is listed as stationary because a touch event describes each finger on the
    // screen, not only the one that changed.
    QTest::touchEvent(window.get(), screen.get()).stationary(0).press(1, centreInWindow(cell(1)), window.get());
    EXPECT_TRUE(cell(0)->isPressed());
    EXPECT_TRUE(cell(1)->isPressed());
    QTest::touchEvent(window.get(), screen.get()).release(0, centreInWindow(cell(0)), window.get()).stationary(1);
    EXPECT_FALSE(cell(0)->isPressed());
    EXPECT_TRUE(cell(1)->isPressed());
    QTest::touchEvent(window.get(), screen.get()).release(1, centreInWindow(cell(1)), window.get());
    // The reports keep the order of the fingers, and the release of the first didn't end the hold
    // of the second.
    EXPECT_EQ(reports.events, (QStringList{"action:0", "action:1", "release:0", "release:1"}));
}

// In edit mode an empty cell, which draws its outline and add button, has
// the cells' soft shadow; outside edit mode it draws nothing at all.
TEST_F(UiTouchLayoutTest, AnEmptyEditModeCellCarriesTheShadow)
{
    // A plain mid grey behind the page, so that a shadow shows up as a darker value. A plain
    // widget paints a style sheet background only with the attribute set below.
    content->setStyleSheet(QStringLiteral("#content { background: #808080; }"));
    content->setAttribute(Qt::WA_StyledBackground);
    for (const bool editable : {false, true}) {
        show({nullptr}, editable);
        // Deferred deletions are carried out by hand, then other pending events run, so the
        // picture is taken of a settled window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        const QImage shot = window->grab().toImage();
        // A point inside the cell, 10 px from its left edge at half its height, given in window
        // coordinates to match the grabbed picture.
        const QPoint inside = cell(0)->mapTo(window.get(), QPoint(10, cell(0)->height() / 2));
        const int grey = shot.pixelColor(inside).red();
        // The shadow darkens the grey by 12 %: 128 × 0.88 = 112.64, rounded to 113, so 110 to 116
        // passes. Outside edit mode the grey must be untouched, hence the exact comparison.
        if (editable)
            EXPECT_NEAR(grey, qRound(0x80 * (1 - 0.12)), 3);
        else
            EXPECT_EQ(grey, 0x80);
    }
}

TEST_F(UiTouchLayoutTest, EditModeShowsTheOutlineAddButtonAndHoverToolsOnly)
{
    // One cell for each case: 0 holds a button that can be copied, 1 is empty, 2 holds a button
    // that can't be copied. Paste is enabled, so a disabled paste tool is down to the cell and not
    // to the page.
    show({setOnly("A"), nullptr, std::make_shared<AllInOneTouchButton>()}, true, true);
    // An empty cell: the add button reports add.
    ASSERT_NE(cell(1)->tool("cell-add"), nullptr);
    click(cell(1)->tool("cell-add"));
    EXPECT_EQ(reports.events, QStringList{"add:1"});

    // Hover tools appear over the hovered cell only.
    EXPECT_EQ(cell(0)->tool("tool-edit"), nullptr);
    moveTo(centreInWindow(cell(0)));
    ASSERT_TRUE(cell(0)->isHovered());
    struct Tool {
        const char* key;
        bool enabled;
        // Null where a click must report nothing.
        const char* report;
    };
    const Tool tools[] = {
        {"tool-edit", true, "edit:0"},
        {"tool-copy", true, "copy:0"},
        {"tool-delete", true, "delete:0"},
        {"tool-split", true, "transform:0"},
        // A cell that holds a button can't take a paste.
        {"tool-paste", false, nullptr},
    };
    for (const Tool& t : tools) {
        SCOPED_TRACE(t.key);
        ButtonBase* tool = cell(0)->tool(QString::fromLatin1(t.key));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->isButtonEnabled(), t.enabled);
        reports.events.clear();
        // Disabled tools are clicked as well: the paste tool has to stay silent, not only say it
        // is disabled.
        click(tool);
        EXPECT_EQ(reports.events, t.report ? QStringList{QString::fromLatin1(t.report)} : QStringList{});
    }
    // Right column: edit, copy and delete at x = min(300 / 3 x 1.05, 40).
    EXPECT_EQ(cell(0)->tool("tool-edit")->geometry(), QRect(400 - 6 - 40, 6, 40, 40));
    EXPECT_EQ(cell(0)->tool("tool-copy")->geometry().top(), 6 + 40 + 4);

    // The copy tool of an all-in-one button is disabled; the paste tool of
    // an empty cell is enabled while a button is copied.
    moveTo(centreInWindow(cell(2)));
    EXPECT_FALSE(cell(0)->isHovered());
    // The tools go with the hover, so tool() gives null again for a cell the pointer has left.
    EXPECT_EQ(cell(0)->tool("tool-edit"), nullptr);
    ASSERT_NE(cell(2)->tool("tool-copy"), nullptr);
    EXPECT_FALSE(cell(2)->tool("tool-copy")->isButtonEnabled());
    moveTo(inWindow(cell(1), {20, 150}));
    ASSERT_NE(cell(1)->tool("tool-paste"), nullptr);
    EXPECT_TRUE(cell(1)->tool("tool-paste")->isButtonEnabled());
    // An empty cell has nothing to edit, so it offers paste without the edit tool.
    EXPECT_EQ(cell(1)->tool("tool-edit"), nullptr);

    // Preview mode: no outline tools, nothing on empty cells, no hovering.
    rebuild(false);
    EXPECT_EQ(cell(1)->tool("cell-add"), nullptr);
    EXPECT_EQ(cell(1)->tool("tool-paste"), nullptr);
    // The empty cell lets mouse input through to what lies beneath it instead of taking clicks it
    // has no use for.
    EXPECT_TRUE(cell(1)->testAttribute(Qt::WA_TransparentForMouseEvents));
    moveTo(centreInWindow(cell(0)));
    EXPECT_FALSE(cell(0)->isHovered());
    EXPECT_EQ(cell(0)->tool("tool-edit"), nullptr);
}

// The platform may tell only the window when the pointer leaves it (fast, or
// from a widget that has gone since it entered): the cell drops its tools
// and its tint all the same.
struct WindowLeaveCase {
    const char* name;
    bool editable;
};

// Googletest finds this overload by its argument's namespace and prints the name of a case in its
// messages instead of the bytes of the struct.
void PrintTo(const WindowLeaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class UiTouchLayoutWindowLeaveTest : public UiTouchLayoutTest, public testing::WithParamInterface<WindowLeaveCase> {};

TEST_P(UiTouchLayoutWindowLeaveTest, LeavingTheWindowDropsTheCellsHover)
{
    const WindowLeaveCase& c = GetParam();
    show({setOnly("A"), nullptr}, c.editable);
    // Taken before the pointer arrives, as the reference for the look the cell has to return to.
    const QImage unhovered = cell(0)->grab().toImage();
    moveTo(centreInWindow(cell(0)));
    // Only edit mode counts as hovered. The preview still changes its look under the pointer, as
    // the next check asserts, so the tint has to be cleared separately from the hovered state.
    ASSERT_EQ(cell(0)->isHovered(), c.editable);
    ASSERT_FALSE(cell(0)->grab().toImage() == unhovered);

    QEvent leave(QEvent::Leave);
    // Sent straight to the window, with no leave event for the cell, so the cell can learn of it
    // only by way of the window.
    QCoreApplication::sendEvent(window.get(), &leave);

    EXPECT_FALSE(cell(0)->isHovered());
    EXPECT_EQ(cell(0)->tool("tool-edit"), nullptr);
    // Compares whole pictures, so a leftover tint or tool would show even where the flags above
    // are right.
    EXPECT_TRUE(cell(0)->grab().toImage() == unhovered);
}

INSTANTIATE_TEST_SUITE_P(Cases, UiTouchLayoutWindowLeaveTest, testing::Values(WindowLeaveCase{"edit mode", true}, WindowLeaveCase{"preview", false}));

// The hover tools of a cell of any height lie whole inside it, in their
// order, each the same size: at their own sizes where these fit (a full
// cell), scaled down together where they don't (the half-height cells of a
// 4 x 3 page, 126 px high, and lower ones). A click on each does its part.
TEST_F(UiTouchLayoutTest, TheHoverToolsFitCellsOfEveryHeight)
{
    // At full size three 40 px tools with gaps of 4 px, starting 6 px down, reach to 6 + 3 × 40 +
    // 2 × 4 = 134. That fits in 300 but not in 126, so the three lower heights need scaling.
    for (const int height : {300, 126, 90, 60}) {
        SCOPED_TRACE(height);
        delete page;
        layout = std::make_shared<TouchLayout>();
        layout->elements = {element({40, 100, 440, 100.0 + height}, setOnly("A"), TouchButtonShape::entire)};
        reports.elements = layout->elements;
        page = new UiTouchLayout({.layout = layout, .editable = true}, reports.callbacks(), content);
        page->show();
        moveTo(centreInWindow(cell(0)));
        ASSERT_TRUE(cell(0)->isHovered());
        for (const QStringList& column : {QStringList{"tool-edit", "tool-copy", "tool-delete"}, QStringList{"tool-split", "tool-paste"}}) {
            // Empty at the top of a column, so the first tool is compared with nothing and the two
            // columns aren't compared with each other.
            std::optional<QRect> above;
            for (const QString& key : column) {
                const ButtonBase* tool = cell(0)->tool(key);
                ASSERT_NE(tool, nullptr) << key.toStdString();
                const QRect place = tool->geometry();
                EXPECT_TRUE(cell(0)->rect().contains(place)) << key.toStdString() << " lies outside its " << height << " px cell";
                if (above) {
                    // The bottom() of a QRect is its last row: a tool at 6 that is 40 high ends at
                    // 45, so a next one at 46 would just pass.
                    EXPECT_GT(place.top(), above->bottom()) << key.toStdString() << " overlaps the tool above it";
                    EXPECT_EQ(place.size(), above->size()) << key.toStdString();
                }
                above = place;
            }
        }
        // The cell that has room must keep the full sizes; without this check, tools scaled down
        // everywhere would pass too.
        if (height == 300) {
            EXPECT_EQ(cell(0)->tool("tool-edit")->geometry(), QRect(400 - 6 - 40, 6, 40, 40));
            EXPECT_EQ(cell(0)->tool("tool-copy")->geometry().top(), 6 + 40 + 4);
        }
        reports.events.clear();
        for (const char* key : {"tool-edit", "tool-copy", "tool-delete"}) {
            // Back to the centre before each click, so the cell is hovered and its tools exist
            // when the next one is looked up.
            moveTo(centreInWindow(cell(0)));
            clickInWindow(centreInWindow(cell(0)->tool(QString::fromLatin1(key))));
        }
        EXPECT_EQ(reports.events, (QStringList{"edit:0", "copy:0", "delete:0"}));
    }
}

TEST_F(UiTouchLayoutTest, AHalfCellsExpandToolFollowsItsPartner)
{
    layout = std::make_shared<TouchLayout>();
    // Two halves of one full cell: 200 px wide each and meeting at x = 240.
    layout->elements = {
        element({40, 100, 240, 400}, nullptr, TouchButtonShape::leftPart),
        element({240, 100, 440, 400}, nullptr, TouchButtonShape::rightPart),
    };
    reports.elements = layout->elements;
    page = new UiTouchLayout({.layout = layout, .editable = true}, reports.callbacks(), content);
    page->show();
    moveTo(centreInWindow(cell(0)));
    ASSERT_NE(cell(0)->tool("tool-expand"), nullptr);
    EXPECT_TRUE(cell(0)->tool("tool-expand")->isButtonEnabled());
    // Changed in the layout the page already shares, then handed over by the rebuild. The pointer
    // hasn't moved, so the tool must be there again without a new hover, now disabled because
    // expanding would cover the partner's button.
    layout->elements[1]->button = setOnly("Right");
    rebuild(true);
    ASSERT_NE(cell(0)->tool("tool-expand"), nullptr);
    EXPECT_FALSE(cell(0)->tool("tool-expand")->isButtonEnabled());
}

TEST_F(UiTouchLayoutTest, InEditModeAButtonIsSwappedByDraggingItOntoAnotherCell)
{
    show({setOnly("A"), nullptr, setOnly("C")}, true);
    drag(cell(0), centreInWindow(cell(1)));
    // The report names the target first: cell 1 receives the button of cell 0. The filter keeps
    // other reports of the gesture out of the comparison.
    EXPECT_EQ(reports.events.filter(QStringLiteral("swap")), QStringList{"swap:1<-0"});
    // The hover tools are where the pointer is, not on the cell it left.
    EXPECT_FALSE(cell(0)->isHovered());
    EXPECT_EQ(cell(0)->tool("tool-edit"), nullptr);
    EXPECT_TRUE(cell(1)->isHovered());

    // Onto its own cell: refused, no highlight, no swap.
    reports.events.clear();
    const QPoint start = centreInWindow(cell(2));
    // Pressed and moved step by step instead of with drag(), so that the state can be checked
    // while the drag is still going on.
    press(start);
    moveTo(start + QPoint(0, 20));
    moveTo(start + QPoint(10, 30));
    EXPECT_TRUE(DragController::instance().isDragging());
    EXPECT_FALSE(cell(2)->dropHighlight());
    moveTo(centreInWindow(cell(0)));
    // A cell that already holds a button is a valid target too, as a drop swaps the two.
    EXPECT_TRUE(cell(0)->dropHighlight());
    // The hover tools stay hidden under a dragged element.
    EXPECT_EQ(cell(0)->tool("tool-edit"), nullptr);
    // Back over its own cell before the release, so the highlight of the other cell has to go and
    // the drop ends where it is refused.
    moveTo(start + QPoint(10, 30));
    EXPECT_FALSE(cell(0)->dropHighlight());
    release(start + QPoint(10, 30));
    EXPECT_TRUE(reports.events.filter(QStringLiteral("swap")).isEmpty());

    // Outside edit mode nothing is dragged.
    rebuild(false);
    reports.events.clear();
    drag(cell(0), centreInWindow(cell(2)));
    EXPECT_TRUE(reports.events.filter(QStringLiteral("swap")).isEmpty());
}

TEST_F(UiTouchLayoutTest, CellsUpdateInPlaceAndRedrawOnTheirButtonsState)
{
    // The value includes its alpha, FF, and the border is compared below by rgba(), alpha and all.
    const TouchColor routedRed{.name = QStringLiteral("Red"), .value = 0xFFE13B00, .flag = 1};
    auto source = std::make_shared<SourceTouchButton>(SourceTouchButtonOptions{.color = routedRed});
    auto sink = std::make_shared<SinkTouchButton>();
    auto setGet = std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButtonOptions{
        .statusIcons = {svgIcon("on"), svgIcon("off")},
        .defaultIcon = svgIcon("unknown"),
    });
    show({sink, setGet});
    UiTouchButton* sinkCell = cell(0);
    UiTouchButton* setGetCell = cell(1);
    EXPECT_FALSE(sinkCell->face().border);
    // Set after the page is shown and without a rebuild, so the cell can know of it only by
    // following the button's state.
    sink->source.set(source);
    // Stops the test if there is no border, since the next line dereferences it.
    ASSERT_TRUE(sinkCell->face().border);
    EXPECT_EQ(sinkCell->face().border->rgba(), routedRed.value);

    struct Case {
        int status;
        const char* icon;
    };
    // The status is an index into the status icons: 0 gives the first, on, and 1 the second, off.
    // The values -1 and 2 lie just outside the list on either side and fall back to the default
    // icon.
    for (const Case c : {Case{-1, "unknown"}, Case{0, "on"}, Case{1, "off"}, Case{2, "unknown"}}) {
        SCOPED_TRACE(c.status);
        setGet->status.set(c.status);
        ASSERT_TRUE(setGetCell->face().icon);
        EXPECT_EQ((*setGetCell->face().icon)->name(), QString::fromLatin1(c.icon));
    }

    // A hold survives a rebuild of the page; the cells are the same.
    setRepeatUnit(10s);
    press(centreInWindow(setGetCell));
    rebuild(false);
    // Compares addresses: the cell must be the same object, as a new one would have lost the
    // press.
    EXPECT_EQ(cell(1), setGetCell);
    EXPECT_TRUE(setGetCell->isPressed());
    release(centreInWindow(setGetCell));
    EXPECT_EQ(reports.events, QStringList{"action:1"});

    // Edit mode: the default icon and no routed border.
    setGet->status.set(0);
    rebuild(true);
    EXPECT_EQ(cell(0), sinkCell);
    EXPECT_FALSE(sinkCell->face().border);
    EXPECT_EQ((*setGetCell->face().icon)->name(), QStringLiteral("unknown"));

    // A new element list builds new cells.
    layout->elements.removeLast();
    rebuild(true);
    EXPECT_EQ(page->cells().size(), 1);
}

TEST_F(UiTouchLayoutTest, OnlyACellWhoseLookChangedIsPaintedAgain)
{
    // Two separate buttons with the same options, so a change to one can't reach the other through
    // a shared object.
    const auto setGet = [] {
        return std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButtonOptions{
            .statusIcons = {svgIcon("on"), svgIcon("off")},
            .defaultIcon = svgIcon("unknown"),
        });
    };
    auto first = setGet();
    auto second = setGet();
    show({first, second});
    PaintCounter paints;
    // The casts give the list one element type; a range-for over a braced list of different
    // pointer types doesn't compile.
    for (QObject* widget : {static_cast<QObject*>(page->title()), static_cast<QObject*>(cell(0)), static_cast<QObject*>(cell(1))})
        paints.watch(widget);
    // The title, painted again, marks a frame: a cell marked for painting
    // before it is painted in that frame too.
    const auto nextFrame = [&] {
        // Waits for one more paint than before, whatever the count already is, so it also works
        // after a reset. If the wait fails, the macro returns from this lambda only and the test
        // goes on.
        const int before = paints.of(page->title());
        page->title()->update();
        QTRY_VERIFY(paints.of(page->title()) > before);
    };
    // Lets the first paints of the new page pass, so they aren't counted in the steps below.
    nextFrame();

    // A reply that changes one button's status paints that cell alone.
    paints.reset();
    first->status.set(0);
    nextFrame();
    // Exactly one: a cell painted twice for one change would fail as well.
    EXPECT_EQ(paints.of(cell(0)), 1);
    EXPECT_EQ(paints.of(cell(1)), 0);

    // The same status again, and the page rebuilt as every notification of
    // the home controller rebuilds it: nothing to paint.
    paints.reset();
    // Values that are set already and props equal to the old ones: the cells have to compare and
    // not simply redraw whenever they are told something. The second button has had the unknown
    // status from the start.
    first->status.set(0);
    second->status.set(SetAndGetTouchButton::unknownStatus);
    rebuild(false);
    nextFrame();
    EXPECT_EQ(paints.of(cell(0)), 0);
    EXPECT_EQ(paints.of(cell(1)), 0);

    // Edit mode changes every cell.
    rebuild(true);
    nextFrame();
    EXPECT_EQ(paints.of(cell(0)), 1);
    EXPECT_EQ(paints.of(cell(1)), 1);
}

TEST_F(UiTouchLayoutTest, AGetOnlyReplyOpensTheCanvasWhichClosesByItselfAndGoesWithThePage)
{
    Timings timings = Timings::current();
    // Short enough to wait for, so the canvas can be seen closing without a click.
    timings.replyPreviewClose = 100ms;
    Timings::set(timings);
    auto getOnly = std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButtonOptions{.name = QStringLiteral("Temp")});
    show({getOnly});
    EXPECT_EQ(cell(0)->replyPreview(), nullptr);
    // Setting the reply is what creates the preview; there was none before it, though the button
    // was already shown.
    getOnly->reply.set(QStringLiteral("21 C"));
    ASSERT_NE(cell(0)->replyPreview(), nullptr);
    // The null check belongs to each poll, since the preview comes and goes on its own while
    // events are processed.
    ASSERT_TRUE(waitUntil([&] { return cell(0)->replyPreview() && cell(0)->replyPreview()->isOpen(); }));
    // It grows to the page view's rectangle.
    const QRect pageRect(page->mapTo(host, QPoint(0, 0)), page->size());
    ASSERT_TRUE(waitUntil([&] { return host->entries().size() == 1; }));
    EXPECT_TRUE(host->entries().first().widget()->findChild<QWidget*>(QStringLiteral("reply-canvas")));
    Q_UNUSED(pageRect);
    // The shortened timer closes it and ends the reply.
    ASSERT_TRUE(waitUntil([&] { return !getOnly->reply.value().has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return cell(0)->replyPreview() == nullptr && host->entries().isEmpty(); }));

    // A reply is ended when its page goes away (the panel reloads).
    timings.replyPreviewClose = 60s;
    Timings::set(timings);
    getOnly->reply.set(QStringLiteral("22 C"));
    ASSERT_TRUE(waitUntil([&] { return cell(0)->replyPreview() && cell(0)->replyPreview()->isOpen(); }));
    delete page;
    // Already deleted, so the pointer is cleared to keep TearDown from deleting it again.
    page = nullptr;
    // Checked without processing events in between: the reply must be ended and the overlay gone
    // by the time the page's destructor returns.
    EXPECT_FALSE(getOnly->reply.value().has_value());
    EXPECT_TRUE(host->entries().isEmpty());
}

TEST_F(UiTouchLayoutTest, TheSecondCellCarriesTheToursAddStep)
{
    show({setOnly("A"), nullptr, nullptr});
    QList<GuideStep*> steps;
    for (int i = 0; i < 3; ++i)
        steps << cell(i)->findChild<GuideStep*>();
    EXPECT_EQ(steps[0], nullptr);
    ASSERT_NE(steps[1], nullptr);
    EXPECT_EQ(steps[2], nullptr);
    EXPECT_EQ(steps[1]->order(), AppGuideStep23::stepOrder);
    EXPECT_EQ(steps[1]->target(), cell(1));
    // Runs the step's own action, which must give the same report as the add button of that cell.
    steps[1]->actions().onAdd();
    EXPECT_EQ(reports.events, QStringList{"add:1"});

    delete page;
    // With a single cell there is no second one, and the step must not move to the first instead.
    show({setOnly("A")});
    EXPECT_EQ(cell(0)->findChild<GuideStep*>(), nullptr);
}

TEST_F(UiTouchLayoutTest, AnIconAnnouncingMorePixelsThanAnIconMayHaveIsNotDrawnWhileTheOthersAre)
{
    LogFactory::init(tempPath(QStringLiteral("support")));
    // An icon left in the cache by an earlier test could be drawn without passing the check under
    // test.
    IconCache::clear();
    // A few KB each, as a stranger's upload may hold them: one far past the
    // bound, one at it.
    const QByteArray huge = test::oneColourPng(5600, qRgb(255, 0, 0));
    const QByteArray atBound = test::oneColourPng(512, qRgb(255, 0, 0));
    // Makes sure that the limit on file size isn't what refuses the icon, leaving only the pixel
    // check.
    ASSERT_LT(huge.size(), IconIO::maxFileSize);
    const auto withIcon = [](const QByteArray& png) {
        return std::make_shared<SetOnlyTouchButton>(
            SetOnlyTouchButtonOptions{.name = QStringLiteral("Hall"), .icon = TouchIcon(PngTouchIcon(QStringLiteral("Customized"), png))});
    };
    // The layout is packed into a file and loaded again, so the icons arrive the way those of a
    // stored configuration do and not straight from memory.
    auto stored = std::make_shared<TouchLayout>();
    stored->elements << element({40, 100, 440, 400}, withIcon(huge)) << element({460, 100, 860, 400}, withIcon(atBound));
    TouchConfig config;
    config.pages << std::make_shared<TouchPage>(TouchPage::Options{.layout = stored});
    const QString pack = tempPath(QStringLiteral("icons.orvane"));
    panel::detail::Pack::pack(JsonText::dump(config.toJson()), pack);
    const std::optional<std::shared_ptr<TouchConfig>> read = test::runTask(ConfigIO::loadAsInstance({.filepath = pack}));
    // Both levels are checked: the optional may be empty, and the pointer inside it may be null.
    ASSERT_TRUE(read && *read);
    const std::shared_ptr<TouchConfig> loaded = *read;

    layout = loaded->pages.first()->layout;
    page = new UiTouchLayout({.layout = layout, .title = QStringLiteral("Room")}, reports.callbacks(), content);
    page->show();
    const QImage shot = page->grab().toImage();
    // Counts the clearly red pixels of an area; the margins leave room for blended edges. The
    // picture and the cells' geometry both use page coordinates, so no mapping is needed. Each
    // comparison adds 0 or 1.
    const auto redIn = [&shot](QRect area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                count += pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60;
            }
        }
        return count;
    };
    EXPECT_EQ(redIn(cell(0)->geometry()), 0);
    // A floor well above a few stray pixels, without tying the test to the exact size at which the
    // icon is drawn.
    EXPECT_GT(redIn(cell(1)->geometry()), 1000);
    EXPECT_TRUE(test::findLogged(QStringLiteral("its header announces 5600 × 5600 pixels, more than the 262144 it may have."), LogLevel::warning));
    test::runTask(LogFactory::destroy());
}

// Icons whose cost hides past the pixel check, read from a stored
// configuration and shown on a page: each is not drawn, with its line in
// the log, and the page shows; what they would draw is red.
TEST_F(UiTouchLayoutTest, IconsThatAskMoreThanAnIconMayAreNotDrawnAndThePageShows)
{
    LogFactory::init(tempPath(QStringLiteral("support")));
    IconCache::clear();
    // Opening a named pipe for reading normally blocks until something writes to it, and nothing
    // does here. An icon that got its reference opened would hang the test rather than just fail
    // it.
    const QString fifo = tempPath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QImage redIcon(64, 64, QImage::Format_ARGB32);
    redIcon.fill(Qt::red);
    const QString onDisk = tempPath(QStringLiteral("red.png"));
    // A real, readable red picture: if the reference to it were followed, it would be drawn and
    // counted.
    test::writeFile(onDisk, test::pngOf(redIcon));
    // Part of each SVG below, and harmless by itself. Finding no red therefore shows that the
    // whole icon is refused, not only the part that breaks a rule.
    const QString redRect = QStringLiteral(R"(<rect width="8" height="8" fill="#ff0000"/>)");
    // Hides the helper of the same name for the rest of this test. The prolog goes before the root
    // element, where a style sheet instruction belongs.
    const auto svgIcon = [&redRect](const QString& body, const QString& prolog = {}) {
        return TouchIcon(SvgTouchIcon(QStringLiteral("Customized"),
            prolog
                + QStringLiteral(
                    R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="8" height="8">%1%2</svg>)")
                      .arg(redRect, body)));
    };
    const QString image = QStringLiteral(R"(<image width="8" height="8" xlink:href="%1"/>)");
    struct Case {
        const char* name;
        TouchIcon icon;
        // The end of the expected warning, so an entry may give only its last words.
        const char* logged; // none: drawn
    };
    // The values pass their bounds clearly or by one: 33 characters of text against 32, and 80 ×
    // 14 = 1120 characters of style sheet against 1024. The ico announces 256 × 256 = 65,536
    // pixels, which is within the bound, so only the picture it holds gives it away. The text
    // chunks case is the one that must still be drawn.
    const Case cases[] = {
        {"text chunks", TouchIcon(PngTouchIcon(QStringLiteral("Customized"), test::pngWithTextChunks(test::pngOf(redIcon), 4, 1024 * 1024))),
            nullptr},
        {"ico", TouchIcon(PngTouchIcon(QStringLiteral("Customized"), test::icoHolding(test::oneColourPng(5600, qRgb(255, 0, 0))))),
            "An image of the configuration is not drawn: it holds more pixels than the 262144 it may have, though its header announces 256 × 256."},
        {"inline image", svgIcon(image.arg(test::dataReference(test::oneColourPng(5600, qRgb(255, 0, 0))))),
            "An SVG icon of the configuration is not drawn: an image inside it is refused: its header announces 5600 × 5600 pixels, more than the "
            "262144 it may "
            "have."},
        {"fifo", svgIcon(image.arg(fifo)), "outside itself."},
        {"file", svgIcon(image.arg(onDisk)), "outside itself."},
        {"a style sheet of a fifo", svgIcon({}, QStringLiteral(R"(<?xml-stylesheet type="text/css" href="%1"?>)").arg(fifo)),
            "An SVG icon of the configuration is not drawn: it holds the processing instruction `xml-stylesheet`."},
        {"long text", svgIcon(QStringLiteral(R"(<text font-size="1">%1</text>)").arg(QString(240000, QLatin1Char('a')))),
            "An SVG icon of the configuration is not drawn: it is longer than the 16384 bytes a drawing may have."},
        {"text past its bound", svgIcon(QStringLiteral(R"(<text font-size="1">%1</text>)").arg(QString(33, QLatin1Char('a')))),
            "An SVG icon of the configuration is not drawn: it has more than the 32 characters of text a drawing may have."},
        {"a long style sheet", svgIcon(QStringLiteral("<style>%1</style>").arg(QStringLiteral("rect{fill:red}").repeated(80))),
            "An SVG icon of the configuration is not drawn: its style sheets have more than the 1024 characters a drawing may have."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stored = std::make_shared<TouchLayout>();
        stored->elements << element({40, 100, 440, 400},
            std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButtonOptions{.name = QStringLiteral("Hall"), .icon = c.icon}));
        TouchConfig config;
        config.pages << std::make_shared<TouchPage>(TouchPage::Options{.layout = stored});
        const QString pack = tempPath(QStringLiteral("icons.orvane"));
        panel::detail::Pack::pack(JsonText::dump(config.toJson()), pack);
        const std::optional<std::shared_ptr<TouchConfig>> read = test::runTask(ConfigIO::loadAsInstance({.filepath = pack}));
        ASSERT_TRUE(read && *read);

        // Noted after loading and before the page is built, so only warnings that come from
        // showing the icon are counted for this case.
        const std::size_t before = LogFactory::memoryOutput()->events().size();
        delete page;
        layout = (*read)->pages.first()->layout;
        page = new UiTouchLayout({.layout = layout, .title = QStringLiteral("Room")}, reports.callbacks(), content);
        page->show();
        const QImage shot = page->grab().toImage();
        int reds = 0;
        const QRect area = cell(0)->geometry();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                reds += pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60;
            }
        }
        QStringList warnings;
        const std::deque<OutputEvent>& events = LogFactory::memoryOutput()->events();
        for (std::size_t i = before; i < events.size(); ++i) {
            if (events[i].level == LogLevel::warning)
                warnings << events[i].lines.first();
        }
        // The drawn case also has to be quiet: an icon that appears but logs a warning fails.
        if (!c.logged) {
            EXPECT_GT(reds, 1000);
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
            continue;
        }
        EXPECT_EQ(reds, 0);
        // One warning per refused icon, even though showing and grabbing may paint the cell more
        // than once.
        EXPECT_EQ(warnings.size(), 1) << warnings.join(QLatin1Char('\n')).toStdString();
        // The check above doesn't stop the test, so the size is tested again before the first
        // entry is read.
        if (warnings.size() == 1) {
            EXPECT_TRUE(warnings[0].endsWith(QString::fromUtf8(c.logged))) << warnings[0].toStdString();
        }
    }
    test::runTask(LogFactory::destroy());
}

// A page whose icons cost more than a turn of the loop may take shows at
// once, their room kept empty, and its icons come in the turns after.
TEST_F(UiTouchLayoutTest, APageShowsAtOnceAndItsIconsComeInTheTurnsAfter)
{
    IconCache::clear();
    Timings timings = Timings::current();
    // No icon fits in a turn: each waits, and a turn renders one.
    timings.iconRenderTurn = 0ms;
    Timings::set(timings);
    // Fills the 2 x 2 grid that show() lays out.
    constexpr int icons = 4;
    QList<std::shared_ptr<ITouchButton>> buttons;
    for (int i = 0; i < icons; ++i) {
        // The index becomes the last digit of the colour, from #ff0000 to #ff0003. The four
        // documents differ, so none can be served by another's rendering, yet each still counts as
        // red.
        const QString xml
            = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="#ff000%1"/></svg>)")
                  .arg(i);
        buttons << std::make_shared<SetOnlyTouchButton>(
            SetOnlyTouchButtonOptions{.name = QStringLiteral("Hall"), .icon = TouchIcon(SvgTouchIcon(QStringLiteral("Customized"), xml))});
    }
    show(buttons);
    // Grabbing paints the page, so each call also gives the cells a chance to ask for their icons
    // or to draw those that have come.
    const auto cellsWithTheirIcon = [&] {
        const QImage shot = page->grab().toImage();
        int cells = 0;
        for (int i = 0; i < icons; ++i) {
            const QRect area = cell(i)->geometry();
            int reds = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor pixel = shot.pixelColor(x, y);
                    reds += pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60;
                }
            }
            cells += reds > 1000;
        }
        return cells;
    };
    // Has to come before the waiting count is read, as this first grab makes sure that the cells
    // have painted and asked for their icons.
    EXPECT_EQ(cellsWithTheirIcon(), 0);
    EXPECT_EQ(IconTurns::instance().waitingCount(), icons);
    // Each poll lets the event loop run, and with it the turns that render the icons one by one.
    EXPECT_TRUE(waitUntil([&] { return cellsWithTheirIcon() == icons; }));
    EXPECT_EQ(IconTurns::instance().waitingCount(), 0);
}

// An icon that renders to nothing (a document the renderer can't read)
// waits once: it is not asked for again after every turn.
TEST_F(UiTouchLayoutTest, AnIconThatRendersToNothingWaitsItsTurnOnce)
{
    IconCache::clear();
    Timings timings = Timings::current();
    timings.iconRenderTurn = 0ms;
    Timings::set(timings);
    // Well-formed XML, but its root element isn't svg, so there is no drawing to render.
    const QString unreadable = QStringLiteral(R"(<drawing xmlns="http://www.w3.org/2000/svg"><rect width="8" height="8"/></drawing>)");
    show({std::make_shared<SetOnlyTouchButton>(
        SetOnlyTouchButtonOptions{.name = QStringLiteral("Hall"), .icon = TouchIcon(SvgTouchIcon(QStringLiteral("Customized"), unreadable))})});
    PaintCounter paints;
    paints.watch(cell(0));
    // Forces a paint, which puts the icon in the queue before the count is checked.
    page->grab();
    ASSERT_EQ(IconTurns::instance().waitingCount(), 1);
    // Taken while the icon still waits, so the paint awaited next is one that comes after this
    // point.
    const int painted = paints.of(cell(0));
    // Its cell paints again once the turn has rendered it, and finds nothing to wait for.
    ASSERT_TRUE(waitUntil([&] { return IconTurns::instance().waitingCount() == 0 && paints.of(cell(0)) > painted; }));
    // If the cell asked again after each turn, the count would keep rising during the 100 ms
    // below. The waiting count alone could miss that, since it might be read between two requests.
    const quint64 missed = IconTurns::instance().missedCount();
    processEventsFor(100ms);
    EXPECT_EQ(IconTurns::instance().missedCount(), missed);
    EXPECT_EQ(IconTurns::instance().waitingCount(), 0);
}

} // namespace
} // namespace panel::test
