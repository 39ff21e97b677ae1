/*
 * Keeps a growing pause for each link that refuses a connect or login. A refusal starts or doubles
 * the pause, background work asks whether to skip the link meanwhile, and a successful opening
 * forgets it. An entry outlives its pause, which is how the next refusal is recognised as a
 * repeat.
 */
#include "panel_app/views/home/runtime/links/link_pauses.h"

#include "panel_app/platform/core/timings.h"
#include "panel_app/utils/logger/logger.h"

#include <algorithm>
#include <utility>

namespace panel {

void LinkPauses::refused(const QString& key, const QString& endpoint, const QString& tag, const QString& what, Clock::time_point now)
{
    auto found = m_pauses.find(key);
    // A refusal during a running pause, such as that of a press, neither lengthens nor restarts
    // it.
    if (found != m_pauses.end() && now < found->until)
        return;
    if (found == m_pauses.end()) {
        if (m_pauses.size() >= maxLinks) {
            // Only links whose pause is over make room: a link that finds
            // none left pauses no more than it did before.
            m_pauses.removeIf([now](const QHash<QString, Pause>::iterator& it) { return now >= it->until; });
            if (m_pauses.size() >= maxLinks)
                return;
        }
        found = m_pauses.insert(key, Pause{});
    }
    const Timings& timings = Timings::current();
    // Read before the length is set below; zero marks an entry that has not paused yet.
    const bool again = found->length.count() > 0;
    found->tag = tag;
    found->endpoint = endpoint;
    // With a first pause of 10 s and a limit of 60 s, refusals in a row would give 10, 20, 40, 60
    // and 60 s.
    found->length = again ? std::min(found->length * 2, timings.linkPauseMost) : timings.linkPauseFirst;
    found->until = now + found->length;
    // One line a refusal, however many sends its pause leaves out.
    if (again) {
        Log::warning(QStringLiteral("%1 The %2 to %3 was refused again, %4 sends left out: left alone for %5 ms.")
                         .arg(tag, what, Log::quoted(endpoint))
                         .arg(std::exchange(found->skipped, 0))
                         .arg(found->length.count()));
    } else {
        Log::warning(QStringLiteral(
            "%1 The %2 to %3 was refused: the refresh, the keep-alive and the triggers leave it alone for %4 ms; a press tries at once.")
                         .arg(tag, what, Log::quoted(endpoint))
                         .arg(found->length.count()));
    }
}

bool LinkPauses::leavesAlone(const QString& key, Clock::time_point now)
{
    if (m_pauses.isEmpty())
        return false;
    const auto found = m_pauses.find(key);
    if (found == m_pauses.end() || now >= found->until)
        return false;
    // Each call that answers true counts as one send left out, so ask once per send.
    ++found->skipped;
    return true;
}

void LinkPauses::opened(const QString& key)
{
    if (m_pauses.isEmpty())
        return;
    const auto found = m_pauses.find(key);
    if (found == m_pauses.end())
        return;
    Log::info(
        QStringLiteral("%1 The link to %2 is open again, %3 sends left out.").arg(found->tag, Log::quoted(found->endpoint)).arg(found->skipped));
    // Erased after the log line has read it; a later refusal starts from the first length again.
    m_pauses.erase(found);
}

} // namespace panel
