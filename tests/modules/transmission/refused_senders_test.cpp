/*
 * Hands one counter of refused datagrams a series of senders and times, and compares the lines it
 * gives back. The first refusal yields a full line; later ones are only counted until reportEvery
 * has passed since the last line, and the next refusal then yields the count.
 */
#include "panel_app/modules/transmission/refused_senders.h"

#include <gmock/gmock.h>

namespace panel {
namespace {

using namespace std::chrono_literals;
using testing::StartsWith;

TEST(RefusedSendersTest, TellsTheFirstInFullThenACountAtMostOnceAMinute)
{
    using detail::RefusedSenders;
    RefusedSenders refused;
    const Endpoint link(QStringLiteral("10.0.0.7"), 7000);
    const RefusedSenders::Clock::time_point start{};
    const std::optional<QString> first = refused.refuse(link, QHostAddress(QStringLiteral("10.0.0.9")), 5000, 2, start);
    ASSERT_TRUE(first.has_value());
    EXPECT_THAT(first->toStdString(),
        StartsWith(
            "The UDP link to 10.0.0.7:7000 refused a datagram of 2 bytes from 10.0.0.9:5000: it hears only 10.0.0.7 (0.0.0.0 hears every sender)"));
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(refused.refuse(link, QHostAddress(QStringLiteral("10.0.0.8")), 5000, 2, start + i * 10s).has_value()) << i;
    // Four are the three refused after 10, 20 and 30 s and this one, whose sender is the one
    // named.
    EXPECT_EQ(refused.refuse(link, QHostAddress(QStringLiteral("10.0.0.8")), 5001, 2, start + RefusedSenders::reportEvery),
        QStringLiteral("The UDP link to 10.0.0.7:7000 refused 4 more datagrams of other senders, the latest from 10.0.0.8:5001."));
    // The next minute counts from that line.
    EXPECT_FALSE(refused.refuse(link, QHostAddress(QStringLiteral("10.0.0.8")), 5000, 2, start + RefusedSenders::reportEvery + 59s).has_value());
    // The count began anew: the refusal 59 s after the last line and this one make two.
    EXPECT_EQ(refused.refuse(link, QHostAddress(QStringLiteral("10.0.0.8")), 5000, 2, start + 2 * RefusedSenders::reportEvery),
        QStringLiteral("The UDP link to 10.0.0.7:7000 refused 2 more datagrams of other senders, the latest from 10.0.0.8:5000."));
}

} // namespace
} // namespace panel
