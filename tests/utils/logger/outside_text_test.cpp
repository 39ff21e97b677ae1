#include "panel_app/utils/logger/outside_text.h"

#include <gtest/gtest.h>

namespace panel {
namespace {

TEST(OutsideTextTest, KeepsAtMostTheCapAndCountsWhatIsLeftOut)
{
    constexpr qsizetype cap = OutsideText::maxLoggedBytes;
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // 4 bytes, two UTF-16 units
    struct Case {
        const char* label;
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {"short", QStringLiteral("OK\r\n"), QStringLiteral("OK\r\n")},
        {"exactly the cap", QString(cap, QLatin1Char('x')), QString(cap, QLatin1Char('x'))},
        {"one byte over", QString(cap + 1, QLatin1Char('x')), QString(cap, QLatin1Char('x')) + QStringLiteral("… (1 bytes left out)")},
        // A two-byte character across the cap goes whole into the part left out.
        {"never half a character", QString(cap - 1, QLatin1Char('x')) + QChar(0xE9) + QStringLiteral("yz"),
            QString(cap - 1, QLatin1Char('x')) + QStringLiteral("… (4 bytes left out)")},
        {"never half a pair", QString(cap - 2, QLatin1Char('x')) + emoji, QString(cap - 2, QLatin1Char('x')) + QStringLiteral("… (4 bytes left out)")},
        {"a stream's chunk", QString(1024 * 1024, QLatin1Char('x')),
            QString(cap, QLatin1Char('x')) + QStringLiteral("… (%1 bytes left out)").arg(1024 * 1024 - cap)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutsideText::capped(c.text), c.expected) << c.label;
}

} // namespace
} // namespace panel
