/*
 * Folds the repeats of a link's failure into counts, with one run per link for its latest reason.
 * error() either adds to the run or reports it and starts a new one, and succeeded() closes it. No
 * timer runs here: the interval is checked only when another repeat arrives.
 */
#include "panel_app/views/home/runtime/links/repeated_failures.h"

#include "panel_app/utils/logger/logger.h"

#include <utility>

namespace panel {

void RepeatedFailures::report(const Run& run)
{
    if (run.unreported == 0)
        return;
    // The first failure is in the total but not in the repeats: after one failure and three
    // repeats, succeeded() logs 3 more times, 4 in a row.
    Log::error(QStringLiteral("%1 The same failure %2 more times, %3 in a row.").arg(run.line).arg(run.unreported).arg(run.total),
        {.error = run.reason});
}

void RepeatedFailures::error(const QString& link, const QString& line, const QString& reason, const std::optional<QString>& stackTrace,
    Clock::time_point now)
{
    auto found = m_runs.find(link);
    if (found != m_runs.end() && found->reason == reason) {
        found->line = line;
        ++found->unreported;
        ++found->total;
        if (now - found->reported >= reportEvery) {
            report(*found);
            found->unreported = 0;
            found->reported = now;
        }
        return;
    }
    if (found != m_runs.end()) {
        report(*found);
    } else if (m_runs.size() >= maxLinks) {
        // At the limit every run is reported and forgotten, so no count is lost, and each link's
        // next failure is logged in full again.
        for (const Run& run : std::as_const(m_runs))
            report(run);
        m_runs.clear();
    }
    Log::error(line, {.error = reason, .stackTrace = stackTrace});
    m_runs.insert(link, Run{.line = line, .reason = reason, .unreported = 0, .total = 1, .reported = now});
}

void RepeatedFailures::succeeded(const QString& link)
{
    const auto found = m_runs.constFind(link);
    if (found == m_runs.cend())
        return;
    report(*found);
    m_runs.erase(found);
}

} // namespace panel
