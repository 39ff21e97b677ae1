#include "panel_app/views/home/runtime/links/trigger_receipts.h"

#include "support/wait.h"

#include <gtest/gtest.h>

namespace panel {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

// A peer that streams without a line break or a pause makes receipts of
// the bound's length, and the rest is a receipt once the stream pauses.
TEST(TriggerReceiptsTest, AStreamWithoutABreakIsCutAtTheBound)
{
    QStringList receipts;
    TriggerReceipts framing(50ms, [&receipts](const QString& receipt) { receipts << receipt; });
    const qsizetype rest = 1000;
    framing.take(QString(TriggerReceipts::maxLength - 10, QLatin1Char('x')));
    framing.take(QString(10 + TriggerReceipts::maxLength + rest, QLatin1Char('y')));
    ASSERT_EQ(receipts.size(), 2);
    EXPECT_EQ(receipts[0], QString(TriggerReceipts::maxLength - 10, QLatin1Char('x')) + QString(10, QLatin1Char('y')));
    EXPECT_EQ(receipts[1], QString(TriggerReceipts::maxLength, QLatin1Char('y')));
    ASSERT_TRUE(waitUntil([&] { return receipts.size() == 3; }));
    EXPECT_EQ(receipts[2], QString(rest, QLatin1Char('y')));
}

// Telnet's bare CR comes with a NUL after it, in the same piece or the next.
TEST(TriggerReceiptsTest, TheNulAfterACrBelongsToItsLineBreak)
{
    QStringList receipts;
    TriggerReceipts framing(50ms, [&receipts](const QString& receipt) { receipts << receipt; });
    framing.take(QStringLiteral("GO\r") + QChar(0) + QStringLiteral("GO\r"));
    framing.take(QChar(0) + QStringLiteral("GO"));
    ASSERT_TRUE(waitUntil([&] { return receipts.size() == 3; }));
    EXPECT_EQ(receipts, (QStringList{QStringLiteral("GO\r") + QChar(0), QStringLiteral("GO\r"), QStringLiteral("GO")}));
}

} // namespace
} // namespace panel
