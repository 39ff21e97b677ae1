/*
 * Holds back the window's close event until the user has agreed to it. The event filter refuses
 * the event and starts ask(), which awaits the answer and, on a yes, closes the window itself.
 * m_asking keeps a second close from opening another question, and m_allowed lets the guard's own
 * close through.
 */
#include "panel_app/views/home/close_guard.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/platform/ui/guide_controller.h"
#include "panel_app/views/guide/guide.h"
#include "panel_app/views/home/home_commands.h"
#include "panel_app/views/home/home_logic.h"

#include <QCloseEvent>
#include <QWidget>

namespace panel {

CloseGuard::CloseGuard(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

bool CloseGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window || event->type() != QEvent::Close)
        return false;
    HomeLogic* home = StateContainer::instance().find<HomeLogic>();
    const AppLogic* state = home ? home->state() : nullptr;
    if (m_allowed || Platform::isPanel() || !state || !home || state->loading())
        return false;
    event->ignore();
    if (m_asking || Guide::appCtrl().isRunning())
        return true;
    detach(ask(this));
    return true;
}

QCoro::Task<> CloseGuard::ask(QPointer<CloseGuard> self)
{
    HomeLogic* home = StateContainer::instance().find<HomeLogic>();
    if (!self || !home)
        co_return;
    self->m_asking = true;
    QCoro::Task<bool> asking = home->commands().onWindowWillClose();
    const bool close = co_await std::move(asking);
    // The window, and the guard as its child, may have gone while the question was open.
    if (!self)
        co_return;
    self->m_asking = false;
    if (!close || !self->m_window)
        co_return;
    // Set before close(), which sends a new Close event through this same filter; otherwise it
    // would ask again.
    self->m_allowed = true;
    self->m_window->close();
}

} // namespace panel
