#pragma once

#include <QHash>
#include <QString>

#include <chrono>

namespace panel {

// How many requests of one kind the panel takes per source address: at most
// `perWindow` in each window of time. The addresses kept are bounded as
// well; those taken in two windows or more (a designer comes back every few
// seconds, a forged address mostly once) are kept apart, so that a flood of
// new sources that fills the table leaves them room.
class SourceRateLimit {
public:
    using Clock = std::chrono::steady_clock;

    struct Limits {
        int perWindow = 1;
        std::chrono::milliseconds window{1000};
        qsizetype maxSources = 1;
        qsizetype maxKnownSources = 1;
        // One not heard from for this long is a new source again.
        std::chrono::milliseconds knownFor{60000};
    };

    // Searches: a search names its own source, so an answer sent to a forged
    // one turns the panel into an amplifier; the cap keeps that to a trickle
    // while a designer, which searches every few seconds, is always
    // answered. More designers are known than a site has; one that has not
    // searched for a minute (its dialog closed) is a new source again.
    static constexpr Limits searches{.perWindow = 4,
        .window = std::chrono::milliseconds(1000),
        .maxSources = 4096,
        .maxKnownSources = 256,
        .knownFor = std::chrono::milliseconds(60000)};

    explicit SourceRateLimit(const Limits& limits)
        : m_limits(limits)
    {
    }

    const Limits& limits() const { return m_limits; }

    // True when a request from `source` at `now` may be taken; counts it.
    bool admit(const QString& source, Clock::time_point now = Clock::now());

private:
    struct Count {
        Clock::time_point start;
        int requests = 0;
    };
    bool admitCounted(Count& count, Clock::time_point now) const;
    // Moves a source taken in an earlier window to the known ones, when
    // there is room.
    bool promote(const QString& source, Clock::time_point now);

    Limits m_limits;
    QHash<QString, Count> m_counts;
    QHash<QString, Count> m_known;
};

} // namespace panel
