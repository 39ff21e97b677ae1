/*
 * Runs a guide as a chain of coroutines, one request at a time. The public calls go to ask, which
 * starts process or, while m_busy is set, keeps or drops the request; process waits for holds,
 * then perform chooses between begin, move, show and leave. The coroutines are static and take a
 * QPointer, because the controller may be destroyed during a wait, and they test it before
 * touching members again. m_order holds the current step's number and m_shown the step on display;
 * leave resets both.
 */
#include "panel_app/platform/ui/guide_controller.h"

#include <QTimer>

#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/ui/guide_host.h"
#include "panel_app/platform/ui/guide_overlay.h"
#include "panel_app/platform/ui/guide_step.h"
#include "panel_app/platform/ui/overlay_host.h"
#include "panel_app/utils/logger/logger.h"

#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QWidget>

namespace panel {

GuideController::GuideController(QString name, int stepCount, GuideCallbacks callbacks, QObject* parent)
    : QObject(parent)
    , m_name(std::move(name))
    , m_stepCount(stepCount)
    , m_callbacks(std::move(callbacks))
{
}

// The overlay belongs to its window.
GuideController::~GuideController() = default;

void GuideController::start(QWidget* context)
{
    ask(Request::start, context);
}

void GuideController::next()
{
    ask(Request::next);
}

void GuideController::previous()
{
    ask(Request::previous);
}

void GuideController::later(void (GuideController::*step)())
{
    // With this as the timer's context, the call is dropped if the controller dies before the
    // event loop turns.
    QTimer::singleShot(0, this, [this, step] { (this->*step)(); });
}

void GuideController::close()
{
    ask(Request::close);
}

void GuideController::ask(Request request, QWidget* context)
{
    Pending pending{request, context};
    // There is one slot for a kept request, so the latest wins: start and then close during the
    // same move leaves just the close.
    if (m_busy) {
        // Next and Back belong to a card that is not shown yet; start and
        // close are kept for when the move has ended.
        if (request == Request::start || request == Request::close)
            m_pending = pending;
        return;
    }
    // Set before process is called, because the coroutine runs on this stack until it first
    // suspends, and a hook reached that way may call ask again.
    m_busy = true;
    detach(process(this, std::move(pending)));
}

GuideHost* GuideController::host() const
{
    return m_host;
}

GuideOverlay* GuideController::overlay() const
{
    return m_overlay;
}

GuideStep* GuideController::shownStep() const
{
    return m_shown;
}

void GuideController::bind(GuideHost* host)
{
    m_host = host;
}

std::shared_ptr<void> GuideController::holdMoves()
{
    // The token holds a weak pointer to the counter, so one that outlives the controller finds
    // nothing to decrement. It manages a null pointer and therefore tests as false, yet its
    // deleter still runs when the last copy goes.
    ++*m_holds;
    std::weak_ptr<int> counter = m_holds;
    return std::shared_ptr<void>(nullptr, [counter](void*) {
        if (auto held = counter.lock())
            --*held;
    });
}

void GuideController::registerStep(GuideStep* step)
{
    // A destroyed step leaves a null QPointer in the list; these are swept out before the new step
    // is added.
    m_steps.removeAll(nullptr);
    if (step && !m_steps.contains(step))
        m_steps.append(step);
}

QList<GuideStep*> GuideController::steps() const
{
    QList<GuideStep*> alive;
    for (const auto& step : m_steps) {
        if (step)
            alive << step;
    }
    return alive;
}

bool GuideController::isShown(const GuideStep* step) const
{
    QWidget* target = step ? step->target() : nullptr;
    if (!target || !target->isVisible() || target->width() <= 0 || target->height() <= 0)
        return false;
    // Once an overlay exists the target must share its window, since the highlight can't be drawn
    // over another one.
    return !m_overlay || target->window() == m_overlay->window();
}

GuideStep* GuideController::stepAt(int order) const
{
    GuideStep* shown = nullptr;
    GuideStep* live = nullptr;
    // Walking back from the newest registration makes the first match of each kind the newest; a
    // shown step inside the host ends the search, the other two are kept as fallbacks.
    for (auto it = m_steps.crbegin(); it != m_steps.crend(); ++it) {
        GuideStep* step = it->data();
        if (!step || step->order() != order)
            continue;
        if (isShown(step)) {
            // Of two dialogs' help steps, the one in the dialog that asked.
            if (m_host && m_host->isAncestorOf(step->target()))
                return step;
            if (!shown)
                shown = step;
        }
        if (!live)
            live = step;
    }
    return shown ? shown : live;
}

void GuideController::setOrder(int order)
{
    if (m_order == order)
        return;
    m_order = order;
    Q_EMIT orderChanged(order);
}

// Serves a request and then the one stored meanwhile, keeping m_busy set in between, so that a
// start asked during a close follows it instead of running beside it.
QCoro::Task<> GuideController::process(QPointer<GuideController> self, Pending pending)
{
    try {
        for (;;) {
            co_await waitForHolds(self);
            if (!self)
                co_return;
            co_await perform(self, pending);
            if (!self)
                co_return;
            if (!self->m_pending)
                break;
            // The exchange empties the slot as it reads it; left full, the loop would serve the
            // same request for ever.
            pending = *std::exchange(self->m_pending, std::nullopt);
        }
        self->m_busy = false;
    } catch (...) {
        // A hook failed: the guide must not stay stuck in a move.
        if (self) {
            // A request stored during the failed move is dropped as well. The order and overlay
            // keep their state, so a running guide can still be asked to close.
            self->m_busy = false;
            self->m_pending.reset();
        }
        throw;
    }
}

QCoro::Task<> GuideController::waitForHolds(QPointer<GuideController> self)
{
    while (self && *self->m_holds > 0)
        co_await QCoro::sleepFor(Timings::current().guideTargetPollStep);
}

// Carries out one request, judging the state now and not when it was asked: a close stored while
// the guide was already leaving finds the order at 0 and does nothing.
QCoro::Task<> GuideController::perform(QPointer<GuideController> self, Pending pending)
{
    switch (pending.request) {
    case Request::start:
        if (!self->isRunning()) {
            if (!self->begin(pending.context))
                co_return;
            // Setting the order makes isRunning true, which the check after the hook relies on.
            // The hook gets 0 because no step came before.
            self->setOrder(1);
            if (QPointer<GuideStep> first = self->stepAt(1))
                co_await first->activate(0);
            if (self && self->isRunning()) {
                const bool shown = co_await show(self, 1);
                if (!shown)
                    co_await leave(self);
            }
        } else if (self->m_order != 1) {
            co_await move(self, 1);
        }
        co_return;
    case Request::next:
        if (!self->isRunning())
            co_return;
        // At order 34 of 34, next turns into a close and puts the question to beforeClose; at 33
        // it moves to 34.
        if (self->m_order >= self->m_stepCount) {
            if (!self->m_callbacks.beforeClose || self->m_callbacks.beforeClose(self->m_order))
                co_await leave(self);
        } else {
            co_await move(self, self->m_order + 1);
        }
        co_return;
    case Request::previous:
        // This covers the idle guide too, whose order is 0.
        if (self->m_order <= 1)
            co_return;
        if (self->m_callbacks.beforePrevious && !self->m_callbacks.beforePrevious(self->m_order))
            co_return;
        co_await move(self, self->m_order - 1);
        co_return;
    case Request::close:
        if (!self->isRunning())
            co_return;
        if (self->m_callbacks.beforeClose && !self->m_callbacks.beforeClose(self->m_order))
            co_return;
        co_await leave(self);
        co_return;
    }
}

// Finds the host and lays a new overlay over its window; on failure it logs and returns false with
// the order still 0. A context widget destroyed while the request waited arrives as null, and the
// host bound earlier is used.
bool GuideController::begin(QWidget* context)
{
    // The host of the view that asked: a dialog's help shows over the
    // dialog whose button was pressed, whichever dialog was built last.
    if (GuideHost* host = GuideHost::of(context))
        m_host = host;
    if (!m_host) {
        Log::error(QStringLiteral("The guide `%1` can't start: it is not bound to a host.").arg(m_name));
        return false;
    }
    OverlayHost* window = OverlayHost::of(m_host);
    if (!window) {
        Log::error(QStringLiteral("The guide `%1` can't start: its host lies in no window.").arg(m_name));
        return false;
    }
    QWidget* topLayer = nullptr;
    if (m_host->settings().topLayer)
        topLayer = m_host->settings().topLayer(context ? context : m_host.data(), *this);
    auto* overlay = new GuideOverlay(*this, m_host->settings(), topLayer);
    window->place(overlay, OverlayBand::guide, true);
    m_overlay = overlay;
    return true;
}

QCoro::Task<> GuideController::move(QPointer<GuideController> self, int to)
{
    const int from = self->m_order;
    // The step on display goes before a lookup by order, because a newer step may have registered
    // under the same order since.
    QPointer<GuideStep> leaving = self->m_shown ? self->m_shown.data() : self->stepAt(from);
    if (leaving)
        co_await leaving->deactivate(to);
    if (!self || !self->isRunning())
        co_return;
    // The order changes between the two hooks, so activate and the listeners of orderChanged see
    // the new value while the old card is still up.
    self->setOrder(to);
    if (QPointer<GuideStep> entering = self->stepAt(to))
        co_await entering->activate(from);
    if (!self || !self->isRunning())
        co_return;
    const bool shown = co_await show(self, to);
    if (!shown)
        co_await leave(self);
}

// Waits for the step's part to appear, then hands the step to the overlay. False tells the caller
// to leave; a controller destroyed during the wait gives true, so that the caller does not call
// leave with a null pointer.
QCoro::Task<bool> GuideController::show(QPointer<GuideController> self, int order)
{
    // The hooks' own waits let the part appear; give it a little longer.
    const QDeadlineTimer deadline(Timings::current().guideTargetLimit);
    GuideStep* step = self->stepAt(order);
    while (!self->isShown(step)) {
        if (deadline.hasExpired()) {
            Log::warning(QStringLiteral("The guide `%1` closes: the part of its step %2 was not shown in time.").arg(self->m_name).arg(order));
            // The answer is not used here: with no part to highlight, the guide closes either way.
            if (self->m_callbacks.beforeClose)
                self->m_callbacks.beforeClose(order);
            co_return false;
        }
        co_await QCoro::sleepFor(Timings::current().guideTargetPollStep);
        if (!self)
            co_return true;
        // Looked up again after each sleep, since the step may have been destroyed or a newer one
        // registered meanwhile; the raw pointer must not be carried across the wait.
        step = self->stepAt(order);
    }
    if (!self->m_overlay) {
        Log::warning(QStringLiteral("The guide `%1` closes: its overlay is gone.").arg(self->m_name));
        co_return false;
    }
    self->m_shown = step;
    self->m_overlay->showStep(step);
    Q_EMIT self->stepShown(order);
    co_return true;
}

QCoro::Task<> GuideController::leave(QPointer<GuideController> self)
{
    QPointer<GuideStep> leaving = self->m_shown ? self->m_shown.data() : self->stepAt(self->m_order);
    // Cleared before the hook is awaited, so shownStep gives null while the step is left. m_order
    // keeps its value until the fade has ended, so isRunning stays true.
    self->m_shown = nullptr;
    if (leaving)
        co_await leaving->deactivate(0);
    if (!self)
        co_return;
    if (QPointer<GuideOverlay> overlay = self->m_overlay) {
        self->m_overlay = nullptr;
        // The wait also ends if the overlay is destroyed before its fade is over. Being shared,
        // the flag stays valid for a callback that comes after this coroutine has finished.
        auto done = std::make_shared<bool>(false);
        overlay->fadeOut([done] { *done = true; });
        // The order turns 0 once the overlay is gone.
        while (!*done && overlay)
            co_await QCoro::sleepFor(Timings::current().guideTargetPollStep);
        if (!self)
            co_return;
    }
    self->setOrder(0);
    Q_EMIT self->closed();
}

} // namespace panel
