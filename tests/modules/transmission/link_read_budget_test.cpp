/*
 * Drives a read budget with time points made by hand, so that a window passes when a later time is
 * handed in and no test has to wait. Each take gives back how many bytes may be kept; what is cut
 * or dropped adds up in a run, which is handed out once after it has ended. Several windows over
 * the budget in a row exhaust the link.
 */
#include "panel_app/modules/transmission/link_read_budget.h"

#include <gtest/gtest.h>

namespace panel::detail {
namespace {

using namespace std::chrono_literals;
using Clock = LinkReadBudget::Clock;

constexpr qint64 budget = LinkReadBudget::bytesPerWindow;

TEST(LinkReadBudgetTest, ASecondTakesItsBudgetAndDropsTheRestUntilTheNextSecond)
{
    LinkReadBudget reads;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(reads.take(budget - 100, false, start), budget - 100);
    EXPECT_FALSE(reads.spent(start));
    // The read that crosses the budget is cut to it; what follows is dropped.
    EXPECT_EQ(reads.take(300, false, start + 10ms), 100);
    EXPECT_TRUE(reads.spent(start + 10ms));
    EXPECT_EQ(reads.take(50, false, start + 20ms), 0);
    // Of the 300 bytes read only 100 still fitted, so 200 were cut; with the 50 dropped whole
    // after them that makes 250.
    EXPECT_EQ(reads.droppedInRun(), 250);
    EXPECT_EQ(reads.windowEnd(), start + LinkReadBudget::window);
    // A datagram is taken whole or not at all.
    EXPECT_EQ(reads.take(10, true, start + 30ms), 0);
    EXPECT_EQ(reads.droppedInRun(), 260);

    // The end of a window already belongs to the next one, so the budget is back at exactly that
    // time.
    EXPECT_FALSE(reads.spent(reads.windowEnd()));
    EXPECT_EQ(reads.take(500, false, reads.windowEnd()), 500);
}

TEST(LinkReadBudgetTest, AReadCountsAtLeastItsLeastCharge)
{
    LinkReadBudget reads;
    const Clock::time_point start = Clock::now();
    const qint64 byteReads = budget / LinkReadBudget::leastChargePerRead;
    for (qint64 i = 0; i < byteReads; ++i)
        ASSERT_EQ(reads.take(1, false, start), 1);
    // The last read that fits does not yet make the budget spent; the next one, which gets 0,
    // does.
    EXPECT_FALSE(reads.spent(start));
    EXPECT_EQ(reads.take(1, false, start), 0);
    EXPECT_TRUE(reads.spent(start));
}

TEST(LinkReadBudgetTest, SecondsOverTheBudgetInARowExhaustTheLinkAndACalmOneEndsTheRun)
{
    const struct {
        const char* name;
        int secondsOver;
        bool calmSecondBetween;
        bool exhausted;
    } cases[] = {
        {"two over", 2, false, false},
        {"three over in a row", LinkReadBudget::windowsOverBeforeClose, false, true},
        {"three over with a calm second between", LinkReadBudget::windowsOverBeforeClose, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkReadBudget reads;
        Clock::time_point at = Clock::now();
        for (int second = 0; second < c.secondsOver; ++second) {
            // A window with only 10 bytes goes between the first and the second one over the
            // budget, so that the three never stand in a row.
            if (c.calmSecondBetween && second == 1) {
                reads.take(10, false, at);
                at += LinkReadBudget::window;
                // The run ends with the calm second, once the next one begins.
                EXPECT_EQ(reads.takeEndedRun(), std::nullopt);
            }
            reads.take(budget + 1000, false, at);
            if (c.calmSecondBetween && second == 1) {
                EXPECT_EQ(reads.takeEndedRun(), 1000);
            }
            at += LinkReadBudget::window;
        }
        EXPECT_EQ(reads.exhausted(), c.exhausted);
    }
}

TEST(LinkReadBudgetTest, ARunEndedByTheLinkIsReportedOnce)
{
    LinkReadBudget reads;
    const Clock::time_point start = Clock::now();
    reads.take(budget + 7, false, start);
    EXPECT_EQ(reads.takeEndedRun(), std::nullopt);
    // No later window comes to end this run, so finish() does, and its 7 bytes can be fetched.
    reads.finish();
    EXPECT_EQ(reads.takeEndedRun(), 7);
    EXPECT_EQ(reads.takeEndedRun(), std::nullopt);
    EXPECT_FALSE(reads.exhausted());
}

} // namespace
} // namespace panel::detail
