/*
 * Caps the answered searches per source with two tables: a source starts in m_counts and moves to
 * m_known when it searches again after its window has passed. admit() picks the entry and
 * admitCounted() charges the search to it.
 */
#include "panel_app/modules/transmission/search_rate_limit.h"

namespace panel {

bool SearchRateLimit::admit(const QString& source, Clock::time_point now)
{
    if (const auto known = m_known.find(source); known != m_known.end())
        return admitCounted(known.value(), now);
    auto found = m_counts.find(source);
    if (found == m_counts.end()) {
        if (m_counts.size() >= maxSources) {
            // Sources whose window has passed start afresh anyway.
            m_counts.removeIf([now](const QHash<QString, Count>::iterator& entry) { return now - entry.value().start >= window; });
            if (m_counts.size() >= maxSources)
                return false;
        }
        found = m_counts.insert(source, Count{now, 0});
    } else if (now - found.value().start >= window && found.value().searches > 0 && promote(source, now)) {
        // The entry is looked up afresh because promote() took it out of m_counts, so `found` no
        // longer points at anything.
        return admitCounted(m_known[source], now);
    }
    return admitCounted(found.value(), now);
}

bool SearchRateLimit::admitCounted(Count& count, Clock::time_point now)
{
    if (now - count.start >= window)
        count = Count{now, 0};
    // A refusal changes nothing in the count, so a source that keeps asking is answered again 1000
    // ms after its window's start.
    if (count.searches >= perWindow)
        return false;
    ++count.searches;
    return true;
}

bool SearchRateLimit::promote(const QString& source, Clock::time_point now)
{
    if (m_known.size() >= maxKnownSources) {
        m_known.removeIf([now](const QHash<QString, Count>::iterator& entry) { return now - entry.value().start >= knownFor; });
        if (m_known.size() >= maxKnownSources)
            return false;
    }
    m_known.insert(source, m_counts.take(source));
    return true;
}

} // namespace panel
