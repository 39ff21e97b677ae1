#include "panel_app/modules/transmission/send_scope.h"

#include "panel_app/modules/transmission/link_wakeup.h"

#include <algorithm>

namespace panel {

void SendScope::end()
{
    if (m_ended)
        return;
    m_ended = true;
    // A notification wakes on the loop's next turn, never from in here.
    for (detail::LinkWakeup* wakeup : m_waiters)
        wakeup->notify();
}

SendScope::UnderWay::UnderWay(std::shared_ptr<SendScope> scope)
    : m_scope(std::move(scope))
{
    if (m_scope)
        ++m_scope->m_underWay;
}

SendScope::UnderWay::~UnderWay()
{
    if (m_scope)
        --m_scope->m_underWay;
}

SendScope::Waiter::Waiter(SendScope* scope, detail::LinkWakeup& wakeup)
    : m_scope(scope)
    , m_wakeup(&wakeup)
{
    if (m_scope)
        m_scope->m_waiters.push_back(m_wakeup);
}

SendScope::Waiter::~Waiter()
{
    if (!m_scope)
        return;
    std::vector<detail::LinkWakeup*>& waiters = m_scope->m_waiters;
    // One registration of this wakeup, not all: two links may share none,
    // but one link's wakeup may wait for a turn and a reply in turn.
    const auto found = std::find(waiters.begin(), waiters.end(), m_wakeup);
    if (found != waiters.end())
        waiters.erase(found);
}

} // namespace panel
