/*
 * Checks the two functions that limit text from outside before it is logged, each through a table
 * of cases. One cuts text to a cap in UTF-8 bytes and appends how many bytes it dropped; the other
 * also turns control characters into visible escapes. In both, the closing note comes on top of
 * the cap, and a cut falls between whole characters, so the kept part may end a few bytes short.
 * Expected texts are built from the cap constant, so they follow a change of its value.
 */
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
    // The chunk case needs a cap below 1024 * 1024, as its expected count is the difference of the
    // two. In the half-character case é takes 2 bytes where 1 is free, so é, y and z go: 2 + 1 + 1
    // = 4.
    const Case cases[] = {
        {"short", QStringLiteral("OK\r\n"), QStringLiteral("OK\r\n")},
        {"exactly the cap", QString(cap, QLatin1Char('x')), QString(cap, QLatin1Char('x'))},
        {"one byte over", QString(cap + 1, QLatin1Char('x')), QString(cap, QLatin1Char('x')) + QStringLiteral("… (1 bytes left out)")},
        // A two-byte character across the cap goes whole into the part left out.
        {"never half a character", QString(cap - 1, QLatin1Char('x')) + QChar(0xE9) + QStringLiteral("yz"),
            QString(cap - 1, QLatin1Char('x')) + QStringLiteral("… (4 bytes left out)")},
        {"never half a pair", QString(cap - 2, QLatin1Char('x')) + emoji,
            QString(cap - 2, QLatin1Char('x')) + QStringLiteral("… (4 bytes left out)")},
        {"a stream's chunk", QString(1024 * 1024, QLatin1Char('x')),
            QString(cap, QLatin1Char('x')) + QStringLiteral("… (%1 bytes left out)").arg(1024 * 1024 - cap)},
        // Characters of every UTF-8 length left out, pairs falling anywhere
        // in the counting's blocks: 1 + 2 + 3 + 4 bytes a group.
        {"what is left out counted by its characters", QString(cap, QLatin1Char('x')) + (QStringLiteral("a\u00e9\u20ac") + emoji).repeated(101),
            QString(cap, QLatin1Char('x')) + QStringLiteral("… (1010 bytes left out)")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutsideText::capped(c.text), c.expected) << c.label;
}

// The cap applies to the escaped text, while the count of what is left out is in bytes of the
// original.
TEST(OutsideTextTest, EscapesWhatCouldForgeALineOrDriveATerminalAndCountsTheEscapesInTheCap)
{
    constexpr qsizetype cap = OutsideText::maxLoggedBytes;
    struct Case {
        const char* label;
        QString text;
        QString expected;
    };
    // A backslash already in the text stays as it is. For the newline case, take a cap of 8: four
    // escapes of 2 bytes fill it and four 1-byte newlines are left out. The halves match like this
    // for an even cap alone.
    const Case cases[] = {
        {"plain text stays", QStringLiteral("OK `on` \\n é"), QStringLiteral("OK `on` \\n é")},
        {"line breaks", QStringLiteral("a\r\nb\n"), QStringLiteral("a\\r\\nb\\n")},
        {"a forged line", QStringLiteral("x\n[E] [12:00:00.000000] FORGED"), QStringLiteral("x\\n[E] [12:00:00.000000] FORGED")},
        {"terminal escapes", QStringLiteral("\x1b[2J\x1b]0;t\a\x7f"), QStringLiteral("\\x1b[2J\\x1b]0;t\\x07\\x7f")},
        {"a tab and a NUL", QStringLiteral("a\tb") + QChar(0), QStringLiteral("a\\tb\\x00")},
        {"C1 controls", QString(QChar(0x9b)) + QStringLiteral("2J") + QChar(0x85), QStringLiteral("\\u009b2J\\u0085")},
        {"separators and overrides", QString(QChar(0x2028)) + QChar(0x2029) + QChar(0x202e) + QChar(0x2066),
            QStringLiteral("\\u2028\\u2029\\u202e\\u2066")},
        {"escapes count in the cap", QString(cap, QLatin1Char('\n')),
            QString(cap / 2, QLatin1Char('.')).replace(QLatin1Char('.'), QStringLiteral("\\n"))
                + QStringLiteral("… (%1 bytes left out)").arg(cap / 2)},
        {"never half an escape", QString(cap - 1, QLatin1Char('x')) + QStringLiteral("\n"),
            QString(cap - 1, QLatin1Char('x')) + QStringLiteral("… (1 bytes left out)")},
        {"clean text over the cap", QString(cap + 1, QLatin1Char('x')), QString(cap, QLatin1Char('x')) + QStringLiteral("… (1 bytes left out)")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutsideText::escaped(c.text), c.expected) << c.label;
}

} // namespace
} // namespace panel
