#pragma once

#include <QHash>
#include <QString>

#include <chrono>

namespace panel {

// How many searches the panel answers per source address: at most
// `perWindow` in each window of time. A search names its own source, so an
// answer sent to a forged one turns the panel into an amplifier; the cap
// keeps that to a trickle while a designer, which searches every few
// seconds, is always answered. The addresses kept are bounded as well.
class SearchRateLimit {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int perWindow = 4;
    static constexpr std::chrono::milliseconds window{1000};
    static constexpr qsizetype maxSources = 4096;

    // True when a search from `source` at `now` may be answered; counts it.
    bool admit(const QString& source, Clock::time_point now = Clock::now());

private:
    struct Count {
        Clock::time_point start;
        int searches = 0;
    };
    QHash<QString, Count> m_counts;
};

} // namespace panel
