/*
 * Tests the edits made on the home page itself while edit mode is on: deleting, copying, splitting
 * and swapping buttons, ordering and deleting pages, and showing the add panel. Edits start from a
 * tap on a cell or from a call to buttonEditing() or pageEditing(); deletions then wait for an
 * answer to a question. Results are read from the open configuration, and several tests also count
 * how often the home logic notifies its subscribers.
 */
#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/home/home_button_editing.h"
#include "panel_app/views/home/home_page_editing.h"
#include "panel_app/views/home/runtime/all_in_one_membership.h"

#include "views/components/view_helpers.h"
#include "views/home/home_test.h"

namespace panel {
namespace {

class HomeEditingTest : public test::HomeTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, as `state` is used right after it. Tests of the locked page
        // switch edit mode off themselves.
        HomeTest::SetUp();
        state->setEditable(true);
    }

    static std::shared_ptr<ITouchButton> setOnly(const QString& name)
    {
        return std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.name = name});
    }
    static QString nameIn(const std::shared_ptr<TouchLayoutElement>& cell)
    {
        // An empty cell and a button of another kind both give an empty name.
        auto button = std::dynamic_pointer_cast<SetOnlyTouchButton>(cell->button);
        return button ? button->name : QString();
    }
    // A page of cells side by side, each `width` wide; null leaves a cell empty.
    static std::shared_ptr<TouchPage> row(const QList<std::shared_ptr<ITouchButton>>& buttons, const QString& name = QStringLiteral("Main"))
    {
        QList<std::shared_ptr<TouchLayoutElement>> cells;
        // Cell 1 spans 100 to 190, leaving a gap of 10 before cell 2. An empty list gives a page
        // without cells, enough for the tests on pages.
        for (int i = 0; i < buttons.size(); ++i)
            cells << std::make_shared<TouchLayoutElement>(
                TouchLayoutElement::Options{.position = {i * 100.0, 0, i * 100.0 + 90, 90}, .button = buttons[i]});
        return page(cells, name);
    }
    // Presses OK or Cancel of the question on top.
    void answer(const char* key)
    {
        // A failed ASSERT ends only this helper, so the caller goes on with the question
        // unanswered. The click is a mouse event sent to the window, at the button's centre in
        // window coordinates.
        auto* button = test::inTopEntry<ButtonBase>(host, QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, button->mapTo(window.get(), button->rect().center()));
    }
    int notifications(const std::function<void()>& action)
    {
        int count = 0;
        // Declared after `count` and therefore destroyed before it, as the subscriber refers to
        // `count`. Only calls made before action() returns are counted; nothing is waited for
        // afterwards.
        QObject context;
        home->subscribe(&context, [&] { ++count; });
        action();
        return count;
    }
};

TEST_F(HomeEditingTest, DeletingAButtonAsksFirstAndCancelKeepsIt)
{
    auto config = open({}, {row({setOnly("A"), setOnly("B")})});
    const auto cell = config->pages[0]->layout->elements[0];

    tap(cell, LayoutElementTapType::delete_);
    answer("dialog-cancel");
    EXPECT_EQ(nameIn(cell), QStringLiteral("A"));

    tap(cell, LayoutElementTapType::delete_);
    // At least one notification is asked for, not an exact number.
    EXPECT_GE(notifications([&] { answer("dialog-ok"); }), 1);
    EXPECT_FALSE(cell->button);
    EXPECT_TRUE(loggedContaining(QStringLiteral(") was deleted.")));
}

TEST_F(HomeEditingTest, ADeletionConfirmedAfterTheConfigurationWasReplacedChangesNothing)
{
    auto config = open({}, {row({setOnly("A")})});
    const auto cell = config->pages[0]->layout->elements[0];
    tap(cell, LayoutElementTapType::delete_);
    // The question about A is still open when the configuration is replaced. `cell` keeps the old
    // element alive, so the late OK can be checked against it.
    open({}, {row({setOnly("C")})});
    answer("dialog-ok");
    EXPECT_EQ(nameIn(cell), QStringLiteral("A"));
}

TEST_F(HomeEditingTest, CopyThenPasteGivesIndependentButtonsAndAnEmptyCopyDisablesPaste)
{
    auto config = open({}, {row({setOnly("A"), nullptr, nullptr, nullptr})});
    // A reference into the page, so it follows later changes to the list itself.
    const auto& cells = config->pages[0]->layout->elements;
    EXPECT_FALSE(home->buttonEditing().buttonPasteEnabled());

    tap(cells[0], LayoutElementTapType::copy);
    EXPECT_TRUE(home->buttonEditing().buttonPasteEnabled());
    tap(cells[1], LayoutElementTapType::paste);
    tap(cells[2], LayoutElementTapType::paste);
    EXPECT_EQ(nameIn(cells[1]), QStringLiteral("A"));
    EXPECT_EQ(nameIn(cells[2]), QStringLiteral("A"));
    // Each paste must make a button of its own. With one shared object, a change to one cell's
    // button would show in the other.
    EXPECT_NE(cells[1]->button, cells[2]->button);

    // There is still a copied button, yet paste is off outside edit mode.
    state->setEditable(false);
    EXPECT_FALSE(home->buttonEditing().buttonPasteEnabled());
    state->setEditable(true);
    // Cell 3 was never pasted into, so this copies an empty cell: paste is disabled although edit
    // mode is on again and A had been copied before.
    tap(cells[3], LayoutElementTapType::copy);
    EXPECT_FALSE(home->buttonEditing().buttonPasteEnabled());
}

TEST_F(HomeEditingTest, SplitThenMergeRestoresTheCellAndAFailedTransformToasts)
{
    auto config = open({}, {row({setOnly("A")})});
    // Must be a reference: the split adds an element to this list and the merge removes one, and a
    // copy would stay at size 1.
    auto& cells = config->pages[0]->layout->elements;
    const TouchRect before = cells[0]->position;

    tap(cells[0], LayoutElementTapType::transform);
    ASSERT_EQ(cells.size(), 2);
    EXPECT_EQ(cells[0]->shape, TouchButtonShape::leftPart);
    // The same action on one of the halves joins them again, so two transforms must give back the
    // original rectangle and button.
    tap(cells[0], LayoutElementTapType::transform);
    ASSERT_EQ(cells.size(), 1);
    EXPECT_EQ(cells[0]->position, before);
    EXPECT_EQ(nameIn(cells[0]), QStringLiteral("A"));

    // This element belongs to no page, which makes the transform fail. The toast is waited for,
    // and the page must keep its single cell.
    const auto stranger = element(setOnly("X"));
    tap(stranger, LayoutElementTapType::transform);
    EXPECT_TRUE(test::waitUntil([&] { return toastTexts().contains(QStringLiteral("Cannot operate this button:\nUnknown Error!")); }));
    EXPECT_EQ(cells.size(), 1);
}

TEST_F(HomeEditingTest, AnEditOfTheOpenConfigurationReachesTheScreensWithoutBeingAnnounced)
{
    auto config = open({}, {row({setOnly("A"), nullptr})});
    const auto& cells = config->pages[0]->layout->elements;
    EXPECT_EQ(notifications([&] {
        config->editPage(config->pages[0], [&](TouchPage&) {
            // The change is made inside editPage(), which tells the subscribers once; the callback
            // returns true for a page it changed.
            cells[1]->button = setOnly("B");
            return true;
        });
    }),
        1);
    EXPECT_EQ(notifications([&] { config->appendPage(row({setOnly("C")}, QStringLiteral("Second"))); }), 1);

    // A configuration that was replaced no longer reaches them.
    auto next = open({}, {row({setOnly("D")})});
    // `config` is still alive here, but no longer the open one, so its edits must not reach the
    // home page's subscribers.
    EXPECT_EQ(notifications([&] { config->appendPage(row({})); }), 0);
    EXPECT_EQ(notifications([&] { next->appendPage(row({})); }), 1);
}

TEST_F(HomeEditingTest, SwapExchangesButtonsOfTwoCells)
{
    auto config = open({}, {row({setOnly("A"), setOnly("B")})});
    const auto& cells = config->pages[0]->layout->elements;
    EXPECT_EQ(notifications([&] { home->buttonEditing().onLayoutElementSwap(cells[0], cells[1]); }), 1);
    EXPECT_EQ(nameIn(cells[0]), QStringLiteral("B"));
    // Swapping a cell with itself changes nothing and must not notify anyone.
    EXPECT_EQ(notifications([&] { home->buttonEditing().onLayoutElementSwap(cells[0], cells[0]); }), 0);
}

TEST_F(HomeEditingTest, PageOrderMovesAPageAndIgnoresIndicesOutOfRange)
{
    auto config = open({}, {row({}, "P0"), row({}, "P1"), row({}, "P2")});
    const auto shown = home->currentPage();
    // P0, P1, P2 becomes P1, P2, P0. The shown page is compared by pointer, so the selection has
    // to follow the page and not its index.
    home->pageEditing().onPageOrder(0, 2);
    EXPECT_EQ(config->pages[2]->friendlyName, QStringLiteral("P0"));
    EXPECT_EQ(home->currentPage(), shown);
    home->pageEditing().onPageOrder(5, 0);
    home->pageEditing().onPageOrder(-1, 0);
    EXPECT_EQ(config->pages[0]->friendlyName, QStringLiteral("P1"));
}

TEST_F(HomeEditingTest, DeletingPagesSelectsThePageThatTakesItsPlace)
{
    struct Case {
        const char* name;
        int shown;
        int deleted;
        std::optional<QString> shownAfter;
    };
    // With P1 deleted, P2 moves to index 1 and is shown. With the last page deleted, index 2 no
    // longer exists and the selection falls back to P1.
    const Case cases[] = {
        {"the shown page: its successor", 1, 1, QStringLiteral("P2")},
        {"the shown last page: the new last page", 2, 2, QStringLiteral("P1")},
        {"another page: the shown page stays", 0, 2, QStringLiteral("P0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = open({}, {row({}, "P0"), row({}, "P1"), row({}, "P2")});
        home->onPageSelected(config->pages[c.shown]);
        // Taken before the deletion, as the index would mean another page, or none, afterwards.
        const auto victim = config->pages[c.deleted];
        home->pageEditing().onPageDelete(victim);
        answer("dialog-ok");
        EXPECT_FALSE(config->pages.contains(victim));
        ASSERT_TRUE(home->currentPage());
        EXPECT_EQ(home->currentPage()->friendlyName, *c.shownAfter);
    }

    // With its only page deleted, the configuration stays open but no page is selected.
    auto config = open({}, {row({}, "Only")});
    home->pageEditing().onPageDelete(config->pages[0]);
    answer("dialog-ok");
    EXPECT_TRUE(config->pages.isEmpty());
    EXPECT_FALSE(home->currentPage());
}

TEST_F(HomeEditingTest, TheAddPanelShowsOnlyInEditModeWithAConfiguration)
{
    // No configuration is open yet, so the tap has no effect even in edit mode.
    home->onAddButtonTap();
    EXPECT_FALSE(home->addPanelVisible());
    open({}, {row({})});
    home->onAddButtonTap();
    EXPECT_TRUE(home->addPanelVisible());
    // Without an argument each tap toggles the panel.
    home->onAddButtonTap();
    EXPECT_FALSE(home->addPanelVisible());
    state->setEditable(false);
    // Even the explicit request to show the panel is refused outside edit mode.
    home->onAddButtonTap(true);
    EXPECT_FALSE(home->addPanelVisible());
}

} // namespace
} // namespace panel
