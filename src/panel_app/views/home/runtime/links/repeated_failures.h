#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <optional>

namespace panel {

// The failures of the device links, logged so that a device failing the same
// way again and again (refused every second by the keep-alive and the
// refresh) costs a line a minute, not a stack trace each time: the first
// failure of a link is logged in full, the same failure again is counted,
// and the count is logged once a minute, when the link fails otherwise and
// when it works again.
class RepeatedFailures {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::seconds reportEvery{60};
    // Links kept: the devices of a configuration and more.
    static constexpr qsizetype maxLinks = 4096;

    // A failure of `link` (its address): `line` is logged as an error with
    // `reason` and `stackTrace`, unless the link failed for the same reason
    // last time (whichever command or button asked).
    void error(const QString& link, const QString& line, const QString& reason, const std::optional<QString>& stackTrace,
        Clock::time_point now = Clock::now());
    // The link worked: its repeats not logged yet are.
    void succeeded(const QString& link);

private:
    struct Run {
        QString line;
        QString reason;
        qint64 unreported = 0;
        qint64 total = 1;
        Clock::time_point reported;
    };
    static void report(const Run& run);

    QHash<QString, Run> m_runs;
};

} // namespace panel
