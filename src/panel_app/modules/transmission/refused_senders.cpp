/*
 * Turns refused datagrams into occasional log lines: the first at once, later ones as a count. No
 * timer runs, so a pending count waits for the next refusal after the due time.
 */
#include "panel_app/modules/transmission/refused_senders.h"

#include <utility>

namespace panel::detail {

std::optional<QString> RefusedSenders::refuse(const Endpoint& link, const QHostAddress& sender, quint16 senderPort, qint64 size,
    Clock::time_point now)
{
    // Called only where a line is built, so a merely counted datagram formats no text.
    const auto from = [&sender, senderPort] { return QStringLiteral("%1:%2").arg(sender.toString()).arg(senderPort); };
    if (!m_told) {
        m_told = true;
        m_reportDue = now + reportEvery;
        return QStringLiteral("The UDP link to %1 refused a datagram of %2 bytes from %3: it hears only %4 (0.0.0.0 hears every sender); "
                              "the datagrams of other senders after it are counted.")
            .arg(link.toString())
            .arg(size)
            .arg(from(), link.address());
    }
    // Counted before the time check, so the datagram that triggers a report is in its total.
    ++m_unreported;
    if (now < m_reportDue)
        return std::nullopt;
    const qint64 count = std::exchange(m_unreported, 0);
    m_reportDue = now + reportEvery;
    return QStringLiteral("The UDP link to %1 refused %2 more datagrams of other senders, the latest from %3.")
        .arg(link.toString())
        .arg(count)
        .arg(from());
}

} // namespace panel::detail
