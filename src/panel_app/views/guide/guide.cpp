/*
 * Puts the home page and the editor dialogs inside guide hosts, and undoes in the program what the
 * tour had opened when it moves back or closes. app() and edit() both go through buildIntro(),
 * each with its own static controller. Before a move the tour's controller calls handlePrevious or
 * handleClose, which starts cleanUp() as a detached coroutine, so the move itself doesn't wait for
 * it. After the fade the coroutine picks by order what to undo through the overlay host, the home
 * logic and the app state.
 */
#include "panel_app/views/guide/guide.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/platform/ui/guide_controller.h"
#include "panel_app/platform/ui/guide_host.h"
#include "panel_app/platform/ui/guide_step.h"
#include "panel_app/platform/ui/overlay_host.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/guide/guide_text.h"
#include "panel_app/views/guide/title_bar_strips.h"
#include "panel_app/views/home/home_logic.h"

#include <QCoroTimer>
#include <QString>

namespace panel::Guide {

namespace {

// cleanUp() tests literal orders of this tour, so a step added or removed in the middle must shift
// the numbers there as well.
constexpr int tourSteps = 34;
constexpr int helpSteps = 1;

enum class Clean { close, previous };

bool within(int order, int first, int last)
{
    return order >= first && order <= last;
}

// Whatever the tour opened for `order` is shut once the overlay has faded.
// Moves of the tour wait while this runs, so that a move made meanwhile
// can't have its new dialog closed by this late clean-up.
QCoro::Task<> cleanUp(Clean kind, int order)
{
    GuideController& controller = appCtrl();
    if (!controller.host()) {
        Log::error(QStringLiteral("The tour's clean-up can't run: the tour is not bound to a host."));
        co_return;
    }
    // Lives in the coroutine's frame, so the hold ends on each way out from here, and only after
    // the last awaited call.
    const std::shared_ptr<void> hold = controller.holdMoves();
    // The host may be deleted during the delay; the pointer then reads null and the main overlay
    // host is used instead.
    QPointer<GuideHost> host = controller.host();
    co_await QCoro::sleepFor(Timings::current().guideCleanupDelay);

    // Looked up after the wait, since a pointer taken before it could dangle by now.
    HomeLogic* home = StateContainer::instance().find<HomeLogic>();
    // The exit may have taken the state down during the delay.
    AppLogic* state = hasApp() ? &panel::app() : nullptr;
    const auto closeTopmostDialog = [&host] {
        OverlayHost* window = host ? OverlayHost::of(host) : OverlayHost::main();
        if (!window || !window->closeTopmostDialog())
            Log::debug(QStringLiteral("The tour's clean-up found no dialog to close."));
    };
    // The tour can be closed at any step while something is open, so whole spans of orders are
    // tested. Closed at 24, it shuts the dialog of 23 to 26 and then drops the configuration, as
    // 24 is past 9.
    if (kind == Clean::close) {
        if (within(order, 5, 8) || within(order, 17, 18) || within(order, 23, 26))
            closeTopmostDialog();
        if (within(order, 13, 16) && home)
            home->onAddButtonTap(false);
        if (within(order, 29, 30) && state)
            state->setEditable(true);
        // Comes last because it suspends again: nothing after it touches `home` or `state`, which
        // may be gone on resuming.
        if (order >= 9 && state)
            co_await state->setConfig(nullptr);
    } else {
        // Only the first order of a span undoes it: back from 6 to 5 keeps the dialog open, back
        // from 5 shuts it.
        if (order == 5 || order == 17 || order == 23)
            closeTopmostDialog();
        if (order == 13 && home)
            home->onAddButtonTap(false);
        if (order == 29 && state)
            state->setEditable(true);
        // Steps 29 and 30 run with editing off, so going back from 31 to 30 has to turn it off
        // again.
        if (order == 31 && state)
            state->setEditable(false);
    }
}

CardButtonStyle makeCardButtonStyle()
{
    return {
        .fontFamily = QStringLiteral("Segoe UI"),
        .text = QColor(255, 255, 255, 179),        // white at 70 %
        .textDisabled = QColor(255, 255, 255, 77), // white at 30 %
        .cornerRadius = 4,
        .outlineWidth = 1.5,
        .outline = QColor(255, 255, 255, 138),        // white at 54 %
        .outlineDisabled = QColor(255, 255, 255, 61), // white at 24 %
    };
}

// Runs inside the first call of cardDecoration() and calls cardButtonStyle(); the button style
// must not ask for the decoration in turn, or the two static initialisations would recurse.
CardDecoration makeCardDecoration()
{
    return {
        .side = std::nullopt,
        .gap = std::nullopt,
        .background = QColor(255, 255, 255, 61), // white at 24 %
        .cornerRadius = 5,
        .textFont = GuideText::font(),
        .textColor = GuideText::color(),
        .showClose = true,
        .backLabel = QStringLiteral("Back"),
        .nextLabel = QStringLiteral("Next"),
        .closeLabel = QStringLiteral("Close"),
        .backStyle = cardButtonStyle(),
        .nextStyle = cardButtonStyle(),
        .closeStyle = cardButtonStyle(),
        .barrierTapIsNext = false,
    };
}

} // namespace

QWidget* app(QWidget* home)
{
    return buildIntro(appCtrl(), home);
}

QWidget* edit(QWidget* dialog)
{
    return buildIntro(editCtrl(), dialog);
}

GuideController& appCtrl()
{
    static GuideController controller(QStringLiteral("tour"), tourSteps,
        {
            .beforePrevious =
                [](int order) {
                    handlePrevious(order);
                    return true;
                },
            .beforeClose =
                [](int order) {
                    handleClose(order);
                    return true;
                },
        });
    return controller;
}

GuideController& editCtrl()
{
    static GuideController controller(QStringLiteral("edit help"), helpSteps);
    return controller;
}

GuideHost* buildIntro(GuideController& controller, QWidget* child)
{
    return new GuideHost(controller, child,
        {
            .barrier = barrierColor(),
            .cardDecoration = cardDecoration(),
            .topLayer = [](QWidget*, GuideController& owner) -> QWidget* { return new TitleBarStrips(owner); },
        });
}

QColor barrierColor()
{
    return {0, 0, 0, 173}; // black at 68 %
}

const CardDecoration& cardDecoration()
{
    // Built on first use, not at program start, because a QFont needs the application object to
    // exist.
    static const CardDecoration decoration = makeCardDecoration();
    return decoration;
}

const CardButtonStyle& cardButtonStyle()
{
    static const CardButtonStyle style = makeCardButtonStyle();
    return style;
}

void handleClose(int order)
{
    // A QCoro task runs at once up to its first wait, so the hold on moves is already taken when
    // this returns.
    detach(cleanUp(Clean::close, order));
}

void handlePrevious(int order)
{
    detach(cleanUp(Clean::previous, order));
}

} // namespace panel::Guide
