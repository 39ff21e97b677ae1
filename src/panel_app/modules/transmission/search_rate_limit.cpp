#include "panel_app/modules/transmission/search_rate_limit.h"

namespace panel {

bool SearchRateLimit::admit(const QString& source, Clock::time_point now)
{
    auto found = m_counts.find(source);
    if (found == m_counts.end()) {
        if (m_counts.size() >= maxSources) {
            // Sources whose window has passed start afresh anyway.
            m_counts.removeIf([now](const QHash<QString, Count>::iterator& entry) { return now - entry.value().start >= window; });
            if (m_counts.size() >= maxSources)
                return false;
        }
        found = m_counts.insert(source, Count{now, 0});
    }
    Count& count = found.value();
    if (now - count.start >= window)
        count = Count{now, 0};
    if (count.searches >= perWindow)
        return false;
    ++count.searches;
    return true;
}

} // namespace panel
