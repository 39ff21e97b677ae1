/*
 * Keeps for each address the last window it was heard in and a count of distinct windows. heard()
 * fills the table and sweeps it when full; the queries only compare against the current window.
 */
#include "panel_app/modules/transmission/panel_hearing.h"

namespace panel {

void PanelHearing::heard(const QString& address)
{
    const auto found = m_heard.find(address);
    if (found == m_heard.end()) {
        if (m_heard.size() >= maxAddresses)
            makeRoom();
        if (m_heard.size() < maxAddresses)
            m_heard.insert(address, Heard{m_window, 1});
        return;
    }
    // Repeats within one window count once, so a burst of answers can't make an address steady.
    if (found->lastWindow == m_window)
        return;
    found->lastWindow = m_window;
    ++found->windows;
}

bool PanelHearing::isSteady(const QString& address) const
{
    const auto found = m_heard.constFind(address);
    return found != m_heard.cend() && found->windows >= steadyWindows;
}

bool PanelHearing::wasHeardOnceBefore(const QString& address) const
{
    const auto found = m_heard.constFind(address);
    return !isSteady(address) && (found == m_heard.cend() || found->lastWindow < m_window);
}

void PanelHearing::clear()
{
    m_heard.clear();
}

void PanelHearing::makeRoom()
{
    const quint64 window = m_window;
    m_heard.removeIf([window](const QHash<QString, Heard>::iterator& entry) {
        const Heard& heard = entry.value();
        // Heard once, in the previous window, it may yet answer in this one.
        const bool once = heard.windows < steadyWindows && heard.lastWindow + 1 < window;
        // At window 30 a steady address last heard in 9 goes (29 < 30), one from 10 stays.
        return once || heard.lastWindow + forgetAfterWindows < window;
    });
}

} // namespace panel
