// The screen audit over every card of the guided tour and over the help of
// the editors that have one.
#include "views/guide/tour_walk_test.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/platform/ui/guide_overlay.h"
#include "panel_app/views/guide/guide_text_view.h"
#include "panel_app/views/home/home_page_editing.h"
#include "support/screen_audit.h"
#include "support/screen_walk.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace panel::test {
namespace {

// Ties two checks to a walk through the tour: audit() runs the shared screen audit over the whole
// window, and expectWholeText() measures the words inside the card. Both report most findings with
// non-fatal failures, so one run lists the troubles of many cards instead of stopping at the
// first.
class TourScreenAudit : public TourTest {
protected:
    void audit(const QString& screen)
    {
        // 30 ms outlasts the 20 ms fade that TourTest sets, so the screen is measured at rest and
        // not half faded in.
        processEventsFor(std::chrono::milliseconds(30));
        // A message that came with the step grows its field: the layouts
        // above it follow through posted events, a turn each.
        for (int turn = 0; turn < 8; ++turn) {
            // Sending posted events first lets a layout request take effect before the rest of the
            // queue runs. A layout can post a new request to its parent, hence several turns: one
            // turn would settle just the innermost level.
            QApplication::sendPostedEvents();
            QApplication::processEvents();
        }
        // A failure listed as known is passed over. The others are added without ending the test,
        // so one screen can report several lines.
        for (const AuditFailure& failure : ScreenAudit::check(main.window.get(), screen)) {
            if (!ScreenAudit::isKnown(failure))
                ADD_FAILURE() << failure.line().toStdString();
        }
    }
    // The card's text shows whole at the card's size, with nothing to
    // scroll, and no line of it begins with the closing bracket or the
    // comma of a word wrapped away from it (an icon's words go with it).
    static void expectWholeText(const QWidget* card, int order)
    {
        // An ASSERT in a helper returns from the helper alone: the caller's loop goes on to the
        // next card, with this one marked as failed.
        ASSERT_NE(card, nullptr) << order;
        const auto* scroll = card->findChild<QScrollArea*>(QStringLiteral("guide-card-scroll"));
        ASSERT_NE(scroll, nullptr) << order;
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << "card " << order << " shows a scroll bar";
        for (const GuideTextView* view : scroll->widget()->findChildren<GuideTextView*>()) {
            // The view's lower edge in viewport coordinates, less the strip of shadowReach at its
            // foot, which may run past the edge. With a reach of 10, a view 210 high at the top of
            // a viewport 200 high gives 200 and passes; one 215 high gives 205 and is reported as
            // cut by 5 px.
            const int bottom = view->mapTo(scroll->viewport(), QPoint(0, view->height() - GuideTextView::shadowReach)).y();
            EXPECT_LE(bottom, scroll->viewport()->height()) << "card " << order << " cuts its text \"" << view->text().left(40).toStdString()
                                                            << "\" by " << bottom - scroll->viewport()->height() << " px";
        }
        for (const GuideTextView* view : card->findChildren<GuideTextView*>()) {
            const QTextDocument& document = view->document();
            for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
                const QTextLayout* layout = block.layout();
                // Starts at the second line: the first line of a block begins where the text
                // itself does, so its first character was not wrapped away from anything.
                for (int index = 1; index < layout->lineCount(); ++index) {
                    const QTextLine line = layout->lineAt(index);
                    // textStart() counts from the start of the block, so the line is cut from the
                    // block's text. Trimming keeps a space at the break from hiding the bracket or
                    // comma behind it.
                    const QString start = block.text().mid(line.textStart(), line.textLength()).trimmed();
                    EXPECT_FALSE(start.startsWith(QLatin1Char(')')) || start.startsWith(QLatin1Char(',')))
                        << "card " << order << " has a line that begins \"" << start.toStdString() << "\"";
                }
            }
        }
    }
    void clickAt(QWidget* widget)
    {
        // The click goes to the window at the widget's centre, not to the widget itself, so it
        // takes the path of a real one: whatever lies on top at that point receives it.
        QTest::mouseClick(main.window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(main.window.get(), widget->rect().center()));
    }
};

TEST_F(TourScreenAudit, EveryCardOfTheTour)
{
    // The tour is started and moved on by clicks on its own buttons, so the walk also proves that
    // each Next button can be reached.
    startLoaded();
    clickAt(find(QStringLiteral("welcome-tour")));
    for (int order = 1; order <= 34; ++order) {
        ASSERT_TRUE(shows(tour(), order)) << order;
        // Two digits padded with zero, so order 7 is audited as "designer/tour-07" and the names
        // sort in tour order.
        audit(QStringLiteral("designer/tour-%1").arg(order, 2, 10, QLatin1Char('0')));
        // The last card is the tour's own closing page, no card of text.
        if (order < 34)
            expectWholeText(tour().overlay() ? tour().overlay()->findChild<QWidget*>(QStringLiteral("guide-card")) : nullptr, order);
        if (order == 34)
            break;
        // Looked up again at each order, through an overlay that may be null, so that no pointer
        // is kept across the click that changes the card.
        QWidget* next = tour().overlay() ? tour().overlay()->findChild<QWidget*>(QStringLiteral("guide-card-next")) : nullptr;
        ASSERT_NE(next, nullptr) << order;
        clickAt(next);
    }
}

class HelpScreenAudit : public ScreenWalk {};

TEST_F(HelpScreenAudit, TheHelpOfEveryEditorThatHasOne)
{
    startLoaded();
    openConfig(demandingConfig());
    // The walk relies on the shape of this configuration: at least six cells on the first page,
    // and a second page for the list editor below.
    const std::shared_ptr<TouchPage> page = state->config()->pages.first();
    for (qsizetype cell = 0; cell < 6; ++cell) {
        home->onLayoutElementTapEvent(LayoutElementTapType::edit, page->layout->elements.at(cell));
        ASSERT_TRUE(dialogShows(QStringLiteral("dialog-close"))) << cell;
        // An editor without a help button is no failure: it is closed again and the next cell
        // follows.
        if (QWidget* help = inDialog(QStringLiteral("dialog-help"))) {
            clickAt(help);
            // Running alone is not enough: while the guide still moves, the audit would measure a
            // card on its way.
            ASSERT_TRUE(waitUntil([] { return Guide::editCtrl().isRunning() && !Guide::editCtrl().isMoving(); })) << cell;
            audit(QStringLiteral("designer/help-of-cell-%1").arg(cell));
            Guide::editCtrl().close();
            // The editors share one guide controller, so the help must have ended before its
            // dialog closes and the next cell starts it again.
            ASSERT_TRUE(waitUntil([] { return !Guide::editCtrl().isRunning() && !Guide::editCtrl().isMoving(); }));
        }
        closeDialog();
    }
    // The page is selected and settled first, as its list is edited from the page on show.
    home->onPageSelected(state->config()->pages.at(1));
    settle();
    home->pageEditing().onListEdit(false, state->config()->pages.at(1));
    ASSERT_TRUE(dialogShows(QStringLiteral("dialog-close")));
    if (QWidget* help = inDialog(QStringLiteral("dialog-help"))) {
        clickAt(help);
        ASSERT_TRUE(waitUntil([] { return Guide::editCtrl().isRunning() && !Guide::editCtrl().isMoving(); }));
        audit(QStringLiteral("designer/help-of-the-slide-wizard"));
        Guide::editCtrl().close();
        ASSERT_TRUE(waitUntil([] { return !Guide::editCtrl().isRunning() && !Guide::editCtrl().isMoving(); }));
    }
}

} // namespace
} // namespace panel::test
