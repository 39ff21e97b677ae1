/*
 * Opens editor dialogs with a help button and checks the one-step help shown over them. Each
 * dialog gets its own guide host and step, but they all share the controller from
 * Guide::editCtrl(), so the host bound to it decides where the help appears. Building a dialog
 * binds its host, and pressing a help button binds the host of that button's dialog again. The
 * tests wait until the controller is running and no longer moving before they look at overlay,
 * step or card.
 */
#include "panel_app/platform/ui/guide_controller.h"
#include "panel_app/platform/ui/guide_host.h"
#include "panel_app/platform/ui/guide_overlay.h"
#include "panel_app/platform/ui/guide_step.h"
#include "panel_app/views/components/dialog/dialog.h"
#include "panel_app/views/components/dialog/turning_icon_button.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/dialog/ui_dialog_content.h"
#include "panel_app/views/guide/edit_guide_step.h"
#include "panel_app/views/guide/guide.h"
#include "panel_app/views/guide/guide_card.h"
#include "panel_app/views/guide/title_bar_strips.h"

#include "platform/ui/ui_test.h"
#include "support/wait.h"

#include <QScrollArea>
#include <QScrollBar>

namespace panel::test {
namespace {

// Content without anything of its own: the tests need only the dialog frame, its box and its help
// button.
class Editor : public UiDialogContent {};

class GuideHelpTest : public UiTest {
protected:
    void TearDown() override
    {
        // The help controller is shared between tests, so a help still open is closed and awaited
        // before the base class takes the window down.
        GuideController& help = Guide::editCtrl();
        if (help.isRunning() || help.isMoving()) {
            help.close();
            waitUntil([&help] { return !help.isRunning() && !help.isMoving(); });
        }
        UiTest::TearDown();
    }

    // An editor dialog with the help button, its box the help's step.
    panel::detail::Dialog* openEditor(const QString& title)
    {
        // The builder attaches the step to the dialog's box and returns the box itself, so the
        // dialog's layout is not changed by the help.
        UiDialog::edit(new Editor, 300, title,
            {
                .guideBuilder = [](QWidget*, QWidget* box) -> QWidget* {
                    new EditGuideStep(box, TouchButtonType::setOnly);
                    return box;
                },
                .introController = &Guide::editCtrl(),
            });
        // The newest entry is the dialog just opened. If it has no widget the result is null,
        // which the callers assert against.
        QWidget* layer = host->entries().last().widget();
        return layer ? layer->findChild<panel::detail::Dialog*>() : nullptr;
    }
};

TEST_F(GuideHelpTest, TheHelpShowsOverTheDialogWhoseButtonWasPressed)
{
    // The order matters: the upper dialog has to be built last, so that the controller is bound to
    // the wrong host when the lower button is pressed.
    panel::detail::Dialog* lower = openEditor(QStringLiteral("Lower"));
    panel::detail::Dialog* upper = openEditor(QStringLiteral("Upper"));
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    GuideController& help = Guide::editCtrl();
    // The dialog built last bound the help controller...
    EXPECT_EQ(help.host(), GuideHost::of(upper));

    // ...but the lower dialog's help button shows the help over the lower dialog.
    lower->box()->helpButton()->click();
    ASSERT_TRUE(waitUntil([&help] { return help.isRunning() && !help.isMoving(); }));
    EXPECT_EQ(help.host(), GuideHost::of(lower));
    ASSERT_NE(help.overlay(), nullptr);
    ASSERT_NE(help.overlay()->step(), nullptr);
    // Both dialogs have registered a step with the same controller, so the target shows which of
    // the two was chosen.
    EXPECT_EQ(help.overlay()->step()->target(), lower->box());
    EXPECT_EQ(help.overlay()->settings().barrier, QColor(0, 0, 0, 173));
    EXPECT_NE(qobject_cast<TitleBarStrips*>(help.overlay()->topLayer()), nullptr);

    // A click on a title-bar strip moves the one-step help on: it closes.
    clickInWindow(QPoint(600, 20));
    ASSERT_TRUE(waitUntil([&help] { return !help.isRunning() && !help.isMoving(); }));
    EXPECT_EQ(help.overlay(), nullptr);
    EXPECT_EQ(host->entries().size(), 2) << "the dialogs stay open";
}

// A help text longer than its dialog scrolls within the card, which stays
// as tall as the dialog's highlight.
TEST_F(GuideHelpTest, ALongHelpScrollsWithinTheCardBesideTheDialog)
{
    panel::detail::Dialog* dialog = openEditor(QStringLiteral("Editor"));
    ASSERT_NE(dialog, nullptr);
    QWidget* help = dialog->box()->helpButton();
    // With a single dialog nothing covers the button, so this test uses a real mouse click at its
    // centre.
    clickInWindow(help->mapTo(window.get(), help->rect().center()));
    GuideController& controller = Guide::editCtrl();
    ASSERT_TRUE(waitUntil([&controller] { return controller.isRunning() && !controller.isMoving(); }));
    ASSERT_NE(controller.overlay(), nullptr);
    auto* card = qobject_cast<GuideCard*>(controller.overlay()->card());
    ASSERT_NE(card, nullptr);
    // The highlight is 4 px taller than the box, so a box of 300 px gives a card of 304. The long
    // text must not make the card any taller.
    EXPECT_EQ(card->height(), dialog->box()->height() + 4);
    EXPECT_TRUE(controller.overlay()->rect().contains(card->geometry()));
    ASSERT_TRUE(waitUntil([card] { return card->scrollArea()->verticalScrollBar()->isVisible(); }));
    EXPECT_GT(card->scrollArea()->verticalScrollBar()->maximum(), 0);
}

} // namespace
} // namespace panel::test
