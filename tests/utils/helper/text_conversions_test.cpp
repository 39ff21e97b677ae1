/*
 * Checks the change of a command between text and hex, which goes through UTF-8, and the cutting
 * of a path down to its last component.
 */
#include "panel_app/utils/helper/convert_command_format.h"
#include "panel_app/utils/helper/trim_file_name.h"

#include <gtest/gtest.h>

namespace panel {
namespace {

TEST(ConvertCommandFormatTest, BetweenTextAndHex)
{
    struct Case {
        CommandFormat target;
        QString text;
        QString expected;
    };
    // Hex output counts UTF-8 bytes, not characters: U+00E9 is C3 A9 and the emoji takes four
    // bytes. In the other direction bad hex such as 4G gives an empty text, whereas good hex that
    // isn't valid UTF-8 gives U+FFFD in place of the bad byte.
    const Case cases[] = {
        {CommandFormat::hex, QStringLiteral("AB"), QStringLiteral("41 42")}, {CommandFormat::hex, QStringLiteral("HI"), QStringLiteral("48 49")},
        {CommandFormat::hex, QStringLiteral("\u00E9\r\n"), QStringLiteral("C3 A9 0D 0A")}, {CommandFormat::hex, QString(), QString()},
        {CommandFormat::hex, QStringLiteral("\U0001F600"), QStringLiteral("F0 9F 98 80")},
        {CommandFormat::hex, QString(QChar(0xD800)) + QLatin1Char('A'), QStringLiteral("EF BF BD 41")}, // an unpaired surrogate
        {CommandFormat::ascii, QStringLiteral("41 42"), QStringLiteral("AB")},
        {CommandFormat::ascii, QStringLiteral("c3a9 0d0a"), QStringLiteral("\u00E9\r\n")}, {CommandFormat::ascii, QStringLiteral("4G"), QString()},
        {CommandFormat::ascii, QString(), QString()},
        {CommandFormat::ascii, QStringLiteral("41 FF 42"), QStringLiteral("A\uFFFDB")}, // malformed UTF-8
        {CommandFormat::ascii, QStringLiteral("41 C3"), QStringLiteral("A\uFFFD")},     // cut off at the end
        {CommandFormat::ascii, QStringLiteral("41 00 42"), QStringLiteral("A") + QChar(0) + QStringLiteral("B")},
        {CommandFormat::ascii, QStringLiteral("EF BB BF 41"), QStringLiteral("\uFEFFA")}, // a byte-order mark is kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(convertCommandFormat(c.target, c.text), c.expected) << c.text.toStdString();
}

TEST(TrimFileNameTest, LastComponentOfAnyPath)
{
    // Both separators count on any platform, and in a mixed path the last one of either kind
    // decides: a/b\c.template leaves c.template.
    EXPECT_EQ(trimFileName(QStringLiteral("C:\\Users\\me\\room.orvane")), QStringLiteral("room.orvane"));
    EXPECT_EQ(trimFileName(QStringLiteral("/home/me/room.orvane")), QStringLiteral("room.orvane"));
    EXPECT_EQ(trimFileName(QStringLiteral("a/b\\c.template")), QStringLiteral("c.template"));
    EXPECT_EQ(trimFileName(QStringLiteral("room.orvane")), QStringLiteral("room.orvane"));
    EXPECT_EQ(trimFileName(QString()), QString());
}

} // namespace
} // namespace panel
