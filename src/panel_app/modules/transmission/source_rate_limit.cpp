/*
 * Caps the requests taken per source, with limits set at construction. admit() looks in m_known
 * first, then in m_counts, where a new source begins; a source that comes back after its window
 * has passed moves to m_known if there is room. Each table has its own size limit, so a full
 * m_counts turns away new sources without shutting out known ones.
 */
#include "panel_app/modules/transmission/source_rate_limit.h"

namespace panel {

bool SourceRateLimit::admit(const QString& source, Clock::time_point now)
{
    if (const auto known = m_known.find(source); known != m_known.end())
        return admitCounted(known.value(), now);
    auto found = m_counts.find(source);
    if (found == m_counts.end()) {
        if (m_counts.size() >= m_limits.maxSources) {
            // Sources whose window has passed start afresh anyway.
            const std::chrono::milliseconds window = m_limits.window;
            m_counts.removeIf([now, window](const QHash<QString, Count>::iterator& entry) { return now - entry.value().start >= window; });
            if (m_counts.size() >= m_limits.maxSources)
                return false;
        }
        found = m_counts.insert(source, Count{now, 0});
    } else if (now - found.value().start >= m_limits.window && found.value().requests > 0 && promote(source, now)) {
        return admitCounted(m_known[source], now);
    }
    return admitCounted(found.value(), now);
}

bool SourceRateLimit::admitCounted(Count& count, Clock::time_point now) const
{
    // With 4 requests per 1000 ms, those at 0, 100, 200 and 300 ms are taken and one at 400 is
    // refused; one at 1000 opens a new window.
    if (now - count.start >= m_limits.window)
        count = Count{now, 0};
    if (count.requests >= m_limits.perWindow)
        return false;
    ++count.requests;
    return true;
}

bool SourceRateLimit::promote(const QString& source, Clock::time_point now)
{
    if (m_known.size() >= m_limits.maxKnownSources) {
        const std::chrono::milliseconds knownFor = m_limits.knownFor;
        // `start` moves with each new window, so the age runs from the source's latest window, not
        // from its promotion.
        m_known.removeIf([now, knownFor](const QHash<QString, Count>::iterator& entry) { return now - entry.value().start >= knownFor; });
        if (m_known.size() >= m_limits.maxKnownSources)
            return false;
    }
    m_known.insert(source, m_counts.take(source));
    return true;
}

} // namespace panel
