/*
 * Proves that a touch cell painted from a picture kept in TouchCellCache looks the same, pixel for
 * pixel, as one painted with the cache emptied. Each test builds one page, describes its looks as
 * a list of PageState entries and passes them to expectCachedPaintsEqualUncached, which first
 * records reference images and then replays all the states twice without clearing. The fixture
 * carries the page and the press still held from one state to the next, so a switch begins by
 * undoing the press and the hover.
 */
#include "panel_app/platform/ui/drag_controller.h"
#include "panel_app/views/components/touch/touch_cell_cache.h"
#include "panel_app/views/components/touch/ui_matrix_layout.h"
#include "panel_app/views/components/touch/ui_touch_button.h"
#include "panel_app/views/components/touch/ui_touch_layout.h"
#include "panel_app/views/components/touch/ui_touch_matrix_button.h"
#include "touch_test_helpers.h"

#include <functional>

namespace panel::test {
namespace {

const TouchColor red{.name = QStringLiteral("Red"), .value = 0xFFE13B00, .flag = 1};

// A cell as the page shows it: over an opaque backdrop, so that the
// picture's edges blend with something.
QImage onBackdrop(QWidget* cell)
{
    QImage image(cell->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x2B, 0x3A, 0x55));
    // DrawChildren without DrawWindowBackground keeps the widget's background off the image, so
    // half-transparent edge pixels blend with the fill above.
    cell->render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// One look of a whole page: what puts the page into it.
struct PageState {
    const char* name;
    // Runs three times per comparison, once for the reference and once in each round, so it must
    // lead to the same look when repeated.
    std::function<void()> apply;
};

class TouchCellCacheTest : public TouchViewTest {
protected:
    void TearDown() override
    {
        // The press is released while the page it went to still exists; the drag is cancelled and
        // the page deleted before the base fixture takes down its own part.
        releaseHeld();
        DragController::instance().cancel();
        delete page;
        TouchViewTest::TearDown();
    }

    void releaseHeld()
    {
        // Does nothing when no press is open, so enter(), build() and TearDown() can all call it
        // without keeping count.
        if (held) {
            release(*held);
            held.reset();
        }
    }
    // Expects no press to be open: an earlier position would be overwritten and its release lost.
    // enter() sees to that before it applies a state.
    void hold(QPoint at)
    {
        press(at);
        held = at;
    }

    // Each cell of each state, painted with no picture kept, looks the same
    // when painted again from the kept pictures after every state and cell
    // has been painted in between: the look covers all that a picture shows.
    template<typename Cell>
    void expectCachedPaintsEqualUncached(const QList<PageState>& states)
    {
        // Releases and parks before applying, so no press or hover leaks in from the state before.
        // The cells are looked up after apply() because a state may delete the page and build a
        // new one, which leaves older cell pointers dangling.
        const auto enter = [this](const PageState& state) {
            releaseHeld();
            parkPointer();
            state.apply();
            return page->findChildren<Cell*>();
        };
        QList<QList<QImage>> uncached;
        for (const PageState& state : states) {
            uncached.append(QList<QImage>());
            for (Cell* cell : enter(state)) {
                // Cleared before each cell, not once per state, so that a cell can't borrow the
                // picture a neighbour has just stored.
                TouchCellCache::clear();
                uncached.last() << onBackdrop(cell);
            }
        }
        // The last clear() came right before the last reference cell, so the first round largely
        // refills the cache; the second repaints when the pictures of all states have been made.
        for (int round = 0; round < 2; ++round) {
            for (qsizetype i = 0; i < states.size(); ++i) {
                const QList<Cell*> cells = enter(states[i]);
                // Guards the index into the reference images: a failed ASSERT returns from this
                // helper at once.
                ASSERT_EQ(cells.size(), uncached[i].size());
                for (qsizetype c = 0; c < cells.size(); ++c) {
                    SCOPED_TRACE(QStringLiteral("%1, cell %2").arg(QString::fromLatin1(states[i].name)).arg(c).toStdString());
                    EXPECT_EQ(onBackdrop(cells[c]), uncached[i][c]);
                }
            }
        }
        // Every state shows something of its own.
        for (qsizetype i = 1; i < states.size(); ++i) {
            // Compares neighbours in the list. An apply() without visible effect would give the
            // same images as its predecessor and make the comparison above prove nothing.
            SCOPED_TRACE(states[i].name);
            EXPECT_NE(uncached[i], uncached[i - 1]);
        }
    }

    // Owned by the fixture through a raw pointer; null until a test builds its page, which delete
    // accepts.
    QWidget* page = nullptr;
    // Window position of the press not yet released, empty when there is none.
    std::optional<QPoint> held;
};

TEST_F(TouchCellCacheTest, AGridCellPaintedFromItsKeptPictureEqualsItsFreshPaintInEveryKindAndState)
{
    auto source
        = std::make_shared<SourceTouchButton>(SourceTouchButtonOptions{.icon = svgIcon("src"), .name = QStringLiteral("Camera"), .color = red});
    auto sink = std::make_shared<SinkTouchButton>(SinkTouchButtonOptions{.name = QStringLiteral("Screen")});
    auto setGet = std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButtonOptions{
        .name = QStringLiteral("Power"),
        .statusIcons = {svgIcon("on", 0xFF00C853), svgIcon("off")},
        .defaultIcon = svgIcon("unknown"),
    });
    auto layout = std::make_shared<TouchLayout>();
    // Cells are 200 high on a 210 pitch, which leaves gaps of 10. For example at(2, 1) gives left
    // 461, top 310, right 661, bottom 510, and a width of 410 covers two columns with the gap
    // between them.
    const auto at = [](int column, int row, int width = 200) {
        const double left = 41 + column * 210;
        const double top = 100 + row * 210;
        return TouchRect{left, top, left + width, top + 200};
    };
    // The states below address the cells by their position in this list: 0 is Lights, 1 the left
    // half, 3 the source.
    layout->elements = {
        element(at(0, 0),
            std::make_shared<SetOnlyTouchButton>(
                SetOnlyTouchButtonOptions{.name = QStringLiteral("Lights"), .surname = QStringLiteral("Hall"), .icon = svgIcon("bulb", 0xFFFFC107)})),
        element(at(1, 0), setGet, TouchButtonShape::leftPart),
        element(at(2, 0), nullptr, TouchButtonShape::rightPart),
        element(at(3, 0), source),
        // A row: icon left of the text.
        element(at(0, 1, 410),
            std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButtonOptions{.name = QStringLiteral("Volume"), .icon = svgIcon("vol")})),
        element(at(2, 1), sink),
        element(at(3, 1), std::make_shared<AllInOneTouchButton>()),
    };
    reports.elements = layout->elements;
    auto* grid = new UiTouchLayout({.layout = layout, .title = QStringLiteral("Room")}, reports.callbacks(), content);
    page = grid;
    grid->show();
    const auto cell = [grid](int i) { return grid->cells().at(i); };
    // Changes the mode of the existing widget, so here the cells have to follow new props in
    // place; the matrix test rebuilds its page instead.
    const auto mode = [grid, layout](bool editable) { grid->setProps({.layout = layout, .title = QStringLiteral("Room"), .editable = editable}); };

    // The order matters, as a state keeps what earlier ones set. "held" touches neither status nor
    // routing, so it shows status 1 and the routed sink left by the state before it.
    expectCachedPaintsEqualUncached<UiTouchButton>({
        {"panel",
            [&] {
                mode(false);
                setGet->status.set(0);
                sink->source.set({});
            }},
        {"routed and other status",
            [&] {
                mode(false);
                setGet->status.set(1);
                sink->source.set(source);
            }},
        {"held",
            [&] {
                mode(false);
                hold(centreInWindow(cell(0)));
                // An ASSERT inside a lambda leaves just the lambda: the comparison still runs, but
                // the test is marked as failed.
                ASSERT_TRUE(cell(0)->isPressed());
            }},
        {"held half and routed",
            [&] {
                mode(false);
                sink->source.set(source);
                hold(centreInWindow(cell(1)));
                // The glow must have reached its end value, since a picture taken halfway through
                // a fade could not be reproduced in the later rounds.
                ASSERT_EQ(cell(1)->pressLevel(), 1.0);
            }},
        {"hovered",
            [&] {
                mode(false);
                moveTo(centreInWindow(cell(3)));
                // Confirms that the move reached the cell; without the hover this state would not
                // show what its name says.
                ASSERT_TRUE(cell(3)->testAttribute(Qt::WA_UnderMouse));
            }},
        {"edit", [&] { mode(true); }},
        {"edit hovered",
            [&] {
                mode(true);
                moveTo(centreInWindow(cell(0)));
                ASSERT_TRUE(cell(0)->isHovered());
            }},
    });
}

TEST_F(TouchCellCacheTest, AMatrixCellPaintedFromItsKeptPictureEqualsItsFreshPaintInEveryKindAndState)
{
    // The first three elements count as sources and the next three as sinks, so the loops below
    // must append in that order.
    auto layout = std::make_shared<TouchLayout>(TouchLayoutOptions{.type = TouchLayoutPositionType::matrix,
        .sourcePerCount = 3,
        .sinkPerCount = 3,
        .sourceButtonCount = 3,
        .sinkButtonCount = 3});
    QList<std::shared_ptr<SourceTouchButton>> sources;
    for (int i = 0; i < 3; ++i) {
        // Three variants of a source: 0 has an icon with its own colour, 1 an icon without one, 2
        // no icon at all.
        sources << std::make_shared<SourceTouchButton>(SourceTouchButtonOptions{.icon
            = i == 2 ? std::nullopt : std::optional<TouchIcon>(svgIcon("src", i == 0 ? std::optional<QRgb>(0xFF2196F3) : std::nullopt)),
            .name = QStringLiteral("Source %1").arg(i),
            .color = red});
        layout->elements.append(element({}, sources.last()));
    }
    QList<std::shared_ptr<SinkTouchButton>> sinks;
    for (int i = 0; i < 3; ++i) {
        sinks << std::make_shared<SinkTouchButton>(SinkTouchButtonOptions{.icon = svgIcon("sink"), .name = QStringLiteral("Sink %1").arg(i)});
        layout->elements.append(element({}, sinks.last()));
    }
    reports.elements = layout->elements;
    const auto matrixPage = std::make_shared<TouchPage>(TouchPageOptions{.friendlyName = QStringLiteral("Matrix"), .layout = layout});
    // Each state builds the page anew, as switching pages does: the new
    // cells find the pictures of the old ones.
    const auto build = [&](bool editable) {
        // Any held press ends while its cell is alive, and the old page goes before the new one
        // takes its place.
        releaseHeld();
        delete page;
        page = new UiMatrixLayout({.page = matrixPage, .title = matrixPage->friendlyName, .editable = editable}, reports.callbacks(), content);
        page->show();
    };
    // Searches by object name at each call, because a build replaces all the cells.
    const auto cellNamed = [this](const char* key) { return page->findChild<UiTouchMatrixButton*>(QString::fromLatin1(key)); };

    expectCachedPaintsEqualUncached<UiTouchMatrixButton>({
        {"panel",
            [&] {
                sinks[0]->source.set({});
                build(false);
            }},
        {"routed",
            [&] {
                // The routing is set before the build, so the new cells start with it. The states
                // after this one leave it alone and therefore show sink 0 routed too.
                sinks[0]->source.set(sources[0]);
                build(false);
            }},
        {"sink held",
            [&] {
                build(false);
                hold(centreInWindow(cellNamed("sink-cell-1")));
                ASSERT_TRUE(cellNamed("sink-cell-1")->isPressed());
            }},
        {"source hovered",
            [&] {
                build(false);
                moveTo(centreInWindow(cellNamed("source-cell-1")));
                ASSERT_TRUE(cellNamed("source-cell-1")->testAttribute(Qt::WA_UnderMouse));
            }},
        {"edit", [&] { build(true); }},
    });
}

} // namespace
} // namespace panel::test
