#pragma once

#include <QHash>
#include <QString>

#include <chrono>

namespace panel {

// How many searches the panel answers per source address: at most
// `perWindow` in each window of time. A search names its own source, so an
// answer sent to a forged one turns the panel into an amplifier; the cap
// keeps that to a trickle while a designer, which searches every few
// seconds, is always answered. The addresses kept are bounded as well;
// those answered in two windows or more (a designer searches every 3 s, a
// forged address mostly once) are kept apart, so that a flood of new
// sources that fills the table leaves them room.
class SearchRateLimit {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int perWindow = 4;
    static constexpr std::chrono::milliseconds window{1000};
    static constexpr qsizetype maxSources = 4096;
    // More designers than a site has; one that has not searched for a
    // minute (its dialog closed) is a new source again.
    static constexpr qsizetype maxKnownSources = 256;
    static constexpr std::chrono::milliseconds knownFor{60000};

    // True when a search from `source` at `now` may be answered; counts it.
    bool admit(const QString& source, Clock::time_point now = Clock::now());

private:
    struct Count {
        Clock::time_point start;
        int searches = 0;
    };
    static bool admitCounted(Count& count, Clock::time_point now);
    // Moves a source answered in an earlier window to the known ones, when
    // there is room.
    bool promote(const QString& source, Clock::time_point now);

    QHash<QString, Count> m_counts;
    QHash<QString, Count> m_known;
};

} // namespace panel
