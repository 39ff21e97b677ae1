/*
 * Walks the tour through the real designer and compares the designer's state with what each order
 * calls for. mismatch() holds that expectation for orders 1 to 34 and answers with a list of
 * differences, which expectAt() polls until it is empty. walkTo() builds on it to bring a test to
 * an order, having checked each one on the way. From there the tests finish, click, go back and
 * forth, or close the tour, and closedMismatch() says whether anything of it is left behind.
 */
#include "views/guide/tour_walk_test.h"

#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/platform/ui/guide_overlay.h"
#include "panel_app/views/components/dialog/ui_create_dialog_content.h"
#include "panel_app/views/guide/guide_card_button.h"
#include "panel_app/views/guide/guide_text_view.h"
#include "panel_app/views/guide/tour_card_texts.h"
#include "panel_app/views/home/runtime/links/device_client_pool.h"
#include "panel_app/views/home/runtime/links/device_links.h"

#include <QLayout>
#include <QLineEdit>
#include <QRegularExpression>

namespace panel::test {
namespace {

// Holds the checks shared by the forward, back and close tests. They read the designer's own
// state, dialogs and fields rather than the tour's idea of them, so a hook that did not do its
// work shows up.
class TourWalkTest : public TourTest {
protected:
    // The key of the content of the dialog on top; empty when none is open.
    QString topDialog() const
    {
        // The last entry is the dialog on top. Its widget can be gone while the entry is still
        // listed, hence the second test.
        const QList<OverlayHandle> entries = host()->entries();
        if (entries.isEmpty() || !entries.last().widget())
            return {};
        // The dialog is told by a child with one of these object names. A new dialog that the tour
        // opens needs its name here, or mismatch() sees it as "another dialog".
        for (const QString& key :
            {QStringLiteral("create-dialog"), QStringLiteral("page-editor"), QStringLiteral("button-type-select"), QStringLiteral("button-editor")}) {
            if (entries.last().widget()->findChild<QWidget*>(key))
                return key;
        }
        // Not an empty string: an unexpected dialog must not pass where mismatch() wants none
        // open.
        return QStringLiteral("another dialog");
    }

    // Whether a text field of the dialog on top holds `text`.
    bool dialogHolds(const QString& text) const
    {
        const QList<OverlayHandle> entries = host()->entries();
        if (entries.isEmpty() || !entries.last().widget())
            return false;
        for (const QLineEdit* field : entries.last().widget()->findChildren<QLineEdit*>()) {
            // Hidden fields do not count, so text left on a page of the dialog that is not on show
            // cannot satisfy the check. The match is exact, not a part of the text.
            if (field->isVisible() && field->text() == text)
                return true;
        }
        return false;
    }

    // A null page or a page without a tab gives an empty name, which matches none of the names
    // compared below, so no caller needs a check of its own.
    static QString tabName(const std::shared_ptr<TouchPage>& page) { return page && page->tab ? page->tab->name : QString(); }

    // What differs from the designer's state at `order` while the tour runs
    // forward; empty when it is all as it should be. Back from 27, the
    // editor of 26 opens on the cell that already holds the button.
    QString mismatch(int order, bool cameBack = false) const
    {
        // The order splits into bands: up to 4 the welcome view, 5 to 8 the create dialog, 9 to 16
        // a configuration without pages, 17 and 18 the page dialog, 19 one page, from 20 on three
        // pages. A change to what a step does must be followed here in its band.
        const std::shared_ptr<TouchConfig> config = state->config();
        const QString dialog = topDialog();
        QStringList wrong;
        // Collects instead of asserting: expectAt() calls this again and again while the hooks
        // still work, and a state not yet reached must not fail the test. The final message then
        // names each difference.
        const auto expect = [&wrong](bool holds, const char* what) {
            if (!holds)
                wrong << QString::fromLatin1(what);
        };
        // Orders 29 and 30 show the preview; at 31 the designer must be editable again.
        const bool preview = order == 29 || order == 30;
        expect(state->editable() != preview, preview ? "preview mode" : "edit mode");
        expect(home->addPanelVisible() == (order >= 13 && order <= 16), "the add panel open only at 13 to 16");
        if (order <= 8) {
            expect(!config, "no configuration");
        } else {
            // From 9 to the end the demo configuration stays open, so this is checked in each
            // later band too.
            expect(config && config->devices.size() == 1, "the demo configuration with its one device");
            if (config && !config->devices.isEmpty())
                expect(config->devices.begin()->second.name == QStringLiteral("Demo Device"), "the demo device");
        }
        if (order <= 4) {
            expect(dialog.isEmpty(), "no dialog");
            expect(find(QStringLiteral("welcome-view")) && find(QStringLiteral("welcome-view"))->isVisible(), "the welcome view");
        } else if (order <= 8) {
            expect(dialog == QStringLiteral("create-dialog"), "the create dialog");
            // Orders 5 and 6 stand on page index 0 of the create dialog, 7 and 8 on index 2.
            // Finding no logic counts as a difference, not as a crash.
            auto* logic = StateContainer::instance().find<UiCreateDialogContentLogic>();
            expect(logic && logic->step() == (order <= 6 ? 0 : 2), order <= 6 ? "its first page" : "its device page");
            // The same device page twice: 7 must show it without the demo name and 8 with it, so
            // both the filling and the clearing are seen.
            if (order == 7)
                expect(!dialogHolds(QStringLiteral("Demo Device")), "the device page emptied");
            if (order == 8)
                expect(dialogHolds(QStringLiteral("Demo Device")), "the device page demo-filled");
        } else if (order <= 16) {
            expect(dialog.isEmpty(), "no dialog");
            expect(config && config->pages.isEmpty(), "no page");
        } else if (order <= 18) {
            expect(dialog == QStringLiteral("page-editor"), "the page dialog");
            // One comparison for both orders: at 17 the name must be absent, at 18 present.
            expect(dialogHolds(QStringLiteral("Demo Tab Name")) == (order == 18), "the page dialog demo-filled only at 18");
        } else if (order == 19) {
            // Exactly one page: the other two come when 19 is left for 20, and must be gone again
            // when the tour goes back from 20.
            expect(dialog.isEmpty(), "no dialog");
            expect(config && config->pages.size() == 1, "one page");
            expect(tabName(home->currentPage()) == QStringLiteral("Demo Tab Name"), "the demo page selected");
        } else {
            // The size is checked first, and the names are read only if it holds, as an index past
            // the end of the list would stop the program.
            expect(config && config->pages.size() == 3, "three pages");
            if (config && config->pages.size() == 3) {
                expect(tabName(config->pages[0]) == QStringLiteral("Demo Tab Name") && tabName(config->pages[1]) == QStringLiteral("Layout 2")
                        && tabName(config->pages[2]) == QStringLiteral("Layout 3"),
                    "the demo page, Layout 2 and Layout 3");
            }
            if (order <= 22)
                expect(dialog.isEmpty(), "no dialog");
            else if (order <= 24)
                expect(dialog == QStringLiteral("button-type-select"), "the button kind picker");
            else if (order <= 26)
                expect(dialog == QStringLiteral("button-editor"), "the set-only editor");
            else
                expect(dialog.isEmpty(), "no dialog");
            if (order == 26)
                expect(dialogHolds(QStringLiteral("Power off")), "the editor demo-filled");
            if (order == 25)
                expect(!dialogHolds(QStringLiteral("Power off")), "the editor emptied");
            const std::shared_ptr<TouchPage> page = home->currentPage();
            // Each link is tested before the next is followed: a page, its layout, a second cell,
            // and a set-only button in it. An empty cell casts to null and counts as not placed.
            const bool placed = page && page->layout && page->layout->elements.size() > 1
                && std::dynamic_pointer_cast<SetOnlyTouchButton>(page->layout->elements[1]->button)
                && std::dynamic_pointer_cast<SetOnlyTouchButton>(page->layout->elements[1]->button)->name == QStringLiteral("Power off");
            // Apart from that one case the button must be there from 27 on and must not be there
            // before, so a button saved too early is caught as well.
            if (!(cameBack && order == 26))
                expect(placed == (order >= 27), "\"Power off\" in the second cell from 27 on");
        }
        // The demo device is never reached.
        expect(home->links().deviceClients()->size() == 0, "no device client");
        return wrong.join(QStringLiteral(", "));
    }

    // Waits until the tour shows `order` and the designer is as it should be then.
    // The words of the cards shown now, without any white space.
    static QString shownWords()
    {
        // With no overlay this stays empty, so a caller waiting for the words of a card simply
        // goes on waiting.
        QString words;
        if (GuideOverlay* overlay = tour().overlay()) {
            for (const GuideTextView* view : overlay->findChildren<GuideTextView*>()) {
                if (view->isVisible())
                    words += view->text();
            }
        }
        return withoutSpace(words);
    }

    // The text of a card and the text in the views can differ in spaces and line breaks. With
    // white space removed from both, only the words and their order count.
    static QString withoutSpace(QString text)
    {
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        return text;
    }

    // Checks in three stages: the tour's order, the words on the card, the state of the designer.
    // Each one waits, since the card and the work of the hooks can arrive after the order has
    // changed. cameBack is passed on to mismatch() for an order reached by going back.
    void expectAt(int order, bool cameBack = false)
    {
        ASSERT_TRUE(shows(tour(), order)) << "the tour is at " << tour().order() << ", not " << order;
        if (order < 34) {
            // From order to step number, which skips 5: order 4 is step 4, order 5 is step 6,
            // order 33 is step 34. Order 34 is left out, as it shows the closing page instead of a
            // card of text.
            const int number = order < 5 ? order : order + 1;
            const QString words = withoutSpace(panel::detail::tourCardContent(number).plainText());
            ASSERT_TRUE(waitUntil([&words] { return shownWords().contains(words); })) << "the card of order " << order;
        }
        // On a timeout the message calls mismatch() again, so it lists what is still wrong at that
        // moment.
        ASSERT_TRUE(waitUntil([this, order, cameBack] { return mismatch(order, cameBack).isEmpty(); }))
            << "at order " << order << ": expected " << mismatch(order, cameBack).toStdString();
    }

    // Starts from the welcome view with the button a user would press. The tests rely on order 1
    // being checked here, as walkTo() begins its loop at 2.
    void startTour()
    {
        startLoaded();
        click(find(QStringLiteral("welcome-tour")));
        expectAt(1);
    }

    void walkTo(int order)
    {
        startTour();
        for (int at = 2; at <= order; ++at) {
            // Moves one order at a time and checks each, so a failure is reported at the order
            // where it arose and not at the one the test wanted.
            tour().next();
            expectAt(at);
            // A fatal failure inside expectAt() leaves that function alone. Without this check the
            // walk would go on and bury the first fault under later ones. The tests ask the same
            // after walkTo().
            if (HasFatalFailure())
                return;
        }
    }

    // After a close: the designer back at the welcome view in edit mode
    // with nothing open.
    QString closedMismatch() const
    {
        // Six separate conditions, joined into one text: waitUntil() polls it until it is empty,
        // and the failure message then shows what was left behind.
        QStringList wrong;
        if (tour().isRunning())
            wrong << QStringLiteral("the tour still runs");
        if (state->config())
            wrong << QStringLiteral("a configuration is open");
        if (!topDialog().isEmpty())
            wrong << QStringLiteral("a dialog is open");
        if (home->addPanelVisible())
            wrong << QStringLiteral("the add panel is open");
        if (!state->editable())
            wrong << QStringLiteral("preview mode");
        if (home->links().deviceClients()->size() != 0)
            wrong << QStringLiteral("a device client");
        return wrong.join(QStringLiteral(", "));
    }
};

TEST_F(TourWalkTest, WalksForwardThroughEveryOrderAndFinishes)
{
    walkTo(34);
    ASSERT_FALSE(HasFatalFailure());
    // The button is looked for on the overlay of the last order, so finding it also shows that the
    // closing page is up.
    auto* finish = tour().overlay() ? tour().overlay()->findChild<GuideCardButton*>(QStringLiteral("guide-finish")) : nullptr;
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->text(), QStringLiteral("Finish"));
    finish->click();
    // Finishing has to undo the whole demo: its pages, its configuration and the preview, not just
    // hide the card.
    ASSERT_TRUE(waitUntil([this] { return closedMismatch().isEmpty(); })) << closedMismatch().toStdString();
    EXPECT_TRUE(logged(QStringLiteral("Exit usage guide.")));
}

TEST_F(TourWalkTest, AClickOnTheHighlightedCreateButtonOpensOneCreateDialogThroughTheTour)
{
    walkTo(4);
    ASSERT_FALSE(HasFatalFailure());
    QWidget* create = find(QStringLiteral("tool-new"));
    ASSERT_NE(create, nullptr);
    // Sent to the window at the button's place, so that the guide lying over the screen has its
    // say in where the click goes.
    QTest::mouseClick(main.window->windowHandle(), Qt::LeftButton, {}, create->mapTo(main.window.get(), create->rect().center()));
    expectAt(5);
    // One entry, not two: a second one would mean that the button's own action had opened a dialog
    // beside the one the tour opens.
    EXPECT_EQ(host()->entries().size(), 1);
}

// Moving back from an order with a hook or a clean-up restores the state
// of the order entered, and moving on again reaches the order as before.
class TourBackTest : public TourWalkTest, public ::testing::WithParamInterface<int> {};

TEST_P(TourBackTest, RestoresTheOrderEnteredAndComesBack)
{
    // With 20, the walk reaches three pages, going back to 19 must leave one, and going on must
    // bring three again. With 27, going back to 26 reopens the editor while the second cell
    // already holds the button.
    const int order = GetParam();
    walkTo(order);
    ASSERT_FALSE(HasFatalFailure());
    tour().previous();
    // Passed as true for each order, though mismatch() makes an exception for 26 alone.
    expectAt(order - 1, true);
    ASSERT_FALSE(HasFatalFailure());
    tour().next();
    expectAt(order);
}

// The orders where going back has something to undo. For example 5 closes the create dialog, 9
// drops the configuration and reopens the dialog, 13 closes the add panel, 29 leaves the preview
// and 31 returns to it.
INSTANTIATE_TEST_SUITE_P(Orders, TourBackTest, ::testing::Values(5, 7, 9, 13, 17, 18, 19, 20, 23, 25, 26, 27, 29, 31));

// Closing in any band leaves the designer at the welcome view in edit mode.
class TourCloseTest : public TourWalkTest, public ::testing::WithParamInterface<int> {};

TEST_P(TourCloseTest, LeavesNothingOfTheTour)
{
    // Walks there step by step, so the tour is closed with the real leftovers of each order before
    // it.
    walkTo(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    tour().close();
    ASSERT_TRUE(waitUntil([this] { return closedMismatch().isEmpty(); })) << closedMismatch().toStdString();
    EXPECT_TRUE(find(QStringLiteral("welcome-view"))->isVisible());
}

// One order for each kind of leftover: 2 the welcome view, 7 the create dialog, 11 an open
// configuration, 13 the add panel, 18 the page dialog, 25 the button editor, 29 the preview.
INSTANTIATE_TEST_SUITE_P(Bands, TourCloseTest, ::testing::Values(2, 7, 11, 13, 18, 25, 29));

} // namespace
} // namespace panel::test
