#include "panel_app/modules/transmission/panel_hearing.h"

#include <gtest/gtest.h>

namespace panel {
namespace {

QString floodAddress(int index)
{
    return QStringLiteral("10.%1.%2.%3").arg(index >> 16 & 255).arg(index >> 8 & 255).arg(index & 255);
}

TEST(PanelHearingTest, AnAddressIsSteadyOnceHeardInTwoWindowsNotTwiceInOne)
{
    PanelHearing hearing;
    const QString panel = QStringLiteral("192.168.1.20");
    hearing.nextWindow();
    hearing.heard(panel);
    hearing.heard(panel);
    EXPECT_FALSE(hearing.isSteady(panel));
    hearing.nextWindow();
    hearing.heard(panel);
    EXPECT_TRUE(hearing.isSteady(panel));
    hearing.clear();
    EXPECT_FALSE(hearing.isSteady(panel));
}

TEST(PanelHearingTest, AFloodThatFillsTheTableLeavesAPanelHeardInThePreviousWindowItsPlace)
{
    PanelHearing hearing;
    const QString panel = QStringLiteral("192.168.1.20");
    hearing.nextWindow();
    hearing.heard(panel);
    for (int i = 1; i < PanelHearing::maxAddresses; ++i)
        hearing.heard(floodAddress(i));

    // The next window: the table is full, and nothing heard once may go yet.
    hearing.nextWindow();
    const QString late = floodAddress(100000);
    hearing.heard(late);
    hearing.heard(panel);
    EXPECT_TRUE(hearing.isSteady(panel));
    hearing.nextWindow();
    hearing.heard(late);
    EXPECT_FALSE(hearing.isSteady(late));

    // Those heard once before the previous window make room; the steady one stays.
    hearing.heard(floodAddress(100001));
    hearing.nextWindow();
    hearing.heard(floodAddress(100001));
    EXPECT_TRUE(hearing.isSteady(floodAddress(100001)));
    EXPECT_TRUE(hearing.isSteady(panel));
}

TEST(PanelHearingTest, OnlyAnAddressHeardInOneWindowThatIsOverWasHeardOnceBefore)
{
    PanelHearing hearing;
    const QString once = QStringLiteral("192.168.1.20");
    const QString steady = QStringLiteral("192.168.1.21");
    hearing.nextWindow();
    hearing.heard(once);
    hearing.heard(steady);
    // Still in its window, a newcomer may yet be a panel that answers every search.
    EXPECT_FALSE(hearing.wasHeardOnceBefore(once));
    hearing.nextWindow();
    hearing.heard(steady);
    EXPECT_TRUE(hearing.wasHeardOnceBefore(once));
    EXPECT_FALSE(hearing.wasHeardOnceBefore(steady));
    // An address no longer kept was heard once, long ago.
    EXPECT_TRUE(hearing.wasHeardOnceBefore(QStringLiteral("192.168.1.99")));
}

} // namespace
} // namespace panel
