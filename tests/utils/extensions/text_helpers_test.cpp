/*
 * Pins down the small text and list helpers with literal inputs and outputs: hex parsing,
 * escaping, stripping, break marks between characters, and prefix and suffix tests. The byte
 * helper builds the QByteArray values that the hex and list tests compare.
 */
#include "panel_app/utils/extensions/dynamic_extension.h"
#include "panel_app/utils/extensions/int_extension.h"
#include "panel_app/utils/extensions/list_extension.h"
#include "panel_app/utils/extensions/string_extension.h"

#include <QList>

#include <gtest/gtest.h>

namespace panel {
namespace {

// Takes ints so that values above 127, such as 255, can be written without a cast in the lists;
// each keeps its low eight bits.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result.append(static_cast<char>(v));
    return result;
}

TEST(StringExtensionTest, ToBytesReadsHexTokens)
{
    struct Case {
        QString text;
        std::optional<QByteArray> expected;
    };
    // A run with an odd number of digits gives its first digit a byte of its own: d0a is 0D 0A,
    // not D0 0A. Blank text is a valid empty list of bytes, while one bad character makes the
    // whole result none.
    const Case cases[] = {
        {QStringLiteral("0D 0A"), bytes({13, 10})}, {QStringLiteral("d0a"), bytes({13, 10})}, {QStringLiteral("0d0a"), bytes({13, 10})},
        {QStringLiteral("0D  0A"), bytes({13, 10})}, {QStringLiteral("1 2 3"), bytes({1, 2, 3})}, {QStringLiteral("ff\r\n\t\v7F"), bytes({255, 127})},
        {QString(), QByteArray()}, {QStringLiteral(" \r\n"), QByteArray()}, {QStringLiteral("0G"), std::nullopt},
        {QStringLiteral("0x10"), std::nullopt}, {QStringLiteral("0D,0A"), std::nullopt}, {QStringLiteral("+F"), std::nullopt},
        {QStringLiteral("0D\f0A"), std::nullopt},       // a form feed is no separator
        {QStringLiteral("0D\u00A00A"), std::nullopt},   // nor a no-break space
        {QStringLiteral("\uFF10\uFF11"), std::nullopt}, // full-width digits are not hex
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringExtension::toBytes(c.text), c.expected) << c.text.toStdString();
}

TEST(StringExtensionTest, EscapeShowsControlCharacters)
{
    EXPECT_EQ(StringExtension::escape(QStringLiteral("a\r\n\\")), QStringLiteral("a\\r\\n\\\\"));
    EXPECT_EQ(StringExtension::escape(QString(QChar(0)) + QStringLiteral("\a\b\t\f\x1b")), QStringLiteral("\\0\\a\\b\\t\\f\\e"));
    // A vertical tab and a letter outside ASCII pass through unchanged.
    EXPECT_EQ(StringExtension::escape(QStringLiteral("\v\u00E9")), QStringLiteral("\v\u00E9"));
}

TEST(StringExtensionTest, StripRemovesWhiteSpaceAndNulAtBothEnds)
{
    const QChar nul(0);
    // White space and NUL may alternate at an end: stripping goes on until neither is left there.
    EXPECT_EQ(StringExtension::strip(QStringLiteral(" ") + nul + QStringLiteral("ok") + nul + QStringLiteral("\n")), QStringLiteral("ok"));
    EXPECT_EQ(StringExtension::strip(QString(3, nul)), QString());
    EXPECT_EQ(StringExtension::strip(QStringLiteral("\uFEFF\u3000 a b\u2028")), QStringLiteral("a b"));
    EXPECT_EQ(StringExtension::strip(QStringLiteral("\u200Bx")), QStringLiteral("\u200Bx")); // not white space
}

TEST(StringExtensionTest, FixAutoLinesJoinsGraphemeClusters)
{
    // A zero-width space goes between neighbours and not after the last: three letters get two of
    // them.
    EXPECT_EQ(StringExtension::fixAutoLines(QStringLiteral("abc")), QStringLiteral("a\u200Bb\u200Bc"));
    EXPECT_EQ(StringExtension::fixAutoLines(QString()), QString());
    // A letter with a combining accent and an emoji stay whole.
    EXPECT_EQ(StringExtension::fixAutoLines(QStringLiteral("e\u0301\U0001F600")), QStringLiteral("e\u0301\u200B\U0001F600"));
}

TEST(IntExtensionTest, ToByteStringIsTwoUpperCaseDigits)
{
    EXPECT_EQ(IntExtension::toByteString(13), QStringLiteral("0D"));
    EXPECT_EQ(IntExtension::toByteString(0), QStringLiteral("00"));
    EXPECT_EQ(IntExtension::toByteString(255), QStringLiteral("FF"));
    EXPECT_EQ(IntExtension::toByteString(0xA5), QStringLiteral("A5"));
}

TEST(ListExtensionTest, StartsAndEndsWith)
{
    const QByteArray crlf = bytes({13, 10});
    // A list doesn't count as ending with itself, though startsWith accepts the equal list.
    EXPECT_FALSE(ListExtension::endsWith(crlf, crlf));
    EXPECT_TRUE(ListExtension::endsWith(bytes({79, 75, 13, 10}), crlf));
    EXPECT_TRUE(ListExtension::startsWith(crlf, crlf));
    EXPECT_FALSE(ListExtension::startsWith(bytes({79, 75, 13, 10}), crlf));
    EXPECT_TRUE(ListExtension::startsWith(bytes({13, 10, 79}), crlf));
    EXPECT_FALSE(ListExtension::startsWith(bytes({13}), crlf));
    // An empty prefix starts a list; the QList shows that the helper isn't tied to bytes.
    EXPECT_TRUE(ListExtension::startsWith(QList<int>{1, 2, 3}, QList<int>{}));
}

TEST(ListExtensionTest, StripRemovesListedElementsAtBothEnds)
{
    const QByteArray blanks = bytes({0, 9, 10, 11, 12, 13, 32});
    EXPECT_EQ(ListExtension::strip(bytes({0, 13, 10, 32}), blanks), QByteArray());
    EXPECT_EQ(ListExtension::strip(QByteArray(), blanks), QByteArray());
    // Only the ends are stripped: the 32 between 79 and 75 stays.
    EXPECT_EQ(ListExtension::strip(bytes({32, 79, 32, 75, 13, 10}), blanks), bytes({79, 32, 75}));
    EXPECT_EQ(ListExtension::strip(QList<int>{1, 5, 1}, QList<int>{1}), QList<int>{5});
}

TEST(DynamicExtensionTest, IsNullOrEmpty)
{
    EXPECT_TRUE(DynamicExtension::isNullOrEmpty(std::nullopt));
    EXPECT_TRUE(DynamicExtension::isNullOrEmpty(QString()));
    // A single space is content: nothing is trimmed before the test.
    EXPECT_FALSE(DynamicExtension::isNullOrEmpty(QStringLiteral(" ")));
}

} // namespace
} // namespace panel
