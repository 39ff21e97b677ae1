#include "panel_app/modules/transmission/source_rate_limit.h"

#include <gtest/gtest.h>

namespace panel {
namespace {

using namespace std::chrono_literals;
using Clock = SourceRateLimit::Clock;
constexpr SourceRateLimit::Limits searches = SourceRateLimit::searches;

QString forged(int index)
{
    return QStringLiteral("10.%1.%2.%3").arg(index >> 16 & 255).arg(index >> 8 & 255).arg(index & 255);
}

TEST(SourceRateLimitTest, ADesignerAnsweredBeforeKeepsItsAnswersWhileForgedSourcesFillTheTable)
{
    SourceRateLimit limit(searches);
    const Clock::time_point start = Clock::now();
    const QString designer = QStringLiteral("192.168.1.50");
    // A designer searches every 3 s.
    EXPECT_TRUE(limit.admit(designer, start));
    EXPECT_TRUE(limit.admit(designer, start + 3s));
    // A second of forged sources, as many as the table holds: each is
    // answered while there is room, the next new one is not.
    for (int i = 0; i < searches.maxSources; ++i)
        ASSERT_TRUE(limit.admit(forged(i), start + 4s)) << i;
    EXPECT_FALSE(limit.admit(forged(searches.maxSources), start + 4s + 100ms));

    EXPECT_TRUE(limit.admit(designer, start + 4s + 500ms));
    // Its own rate still holds.
    for (int i = 1; i < searches.perWindow; ++i)
        EXPECT_TRUE(limit.admit(designer, start + 4s + 600ms));
    EXPECT_FALSE(limit.admit(designer, start + 4s + 700ms));
    EXPECT_TRUE(limit.admit(designer, start + 6s));
}

TEST(SourceRateLimitTest, AKnownSourceSilentForLongerThanItIsKeptMakesRoomForAnother)
{
    SourceRateLimit limit(searches);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < searches.maxKnownSources; ++i) {
        limit.admit(forged(i), start);
        limit.admit(forged(i), start + 2s);
    }
    const QString designer = QStringLiteral("192.168.1.50");
    limit.admit(designer, start + 3s);
    // No room among the known yet: the designer is counted with the others.
    limit.admit(designer, start + 5s);
    for (int i = 0; i < searches.maxSources; ++i)
        limit.admit(forged(100000 + i), start + 6s);
    EXPECT_FALSE(limit.admit(designer, start + 6s + 500ms));

    // Once the others have been silent for the keeping time, it takes a place.
    const Clock::time_point later = start + 2s + searches.knownFor;
    EXPECT_TRUE(limit.admit(designer, later));
    EXPECT_TRUE(limit.admit(designer, later + 2s));
    for (int i = 0; i < searches.maxSources; ++i)
        limit.admit(forged(200000 + i), later + 3s);
    EXPECT_TRUE(limit.admit(designer, later + 3s + 500ms));
}

} // namespace
} // namespace panel
