/*
 * Exercises the validators that check a field's text. Each factory returns a callable that gives
 * none for accepted input and the error message otherwise, so the tests compare its result with a
 * message or with the shared none value.
 */
#include "panel_app/utils/helper/validators.h"

#include <gtest/gtest.h>

namespace panel {
namespace {

// Names the empty result, so a check against it reads as accepted.
const std::optional<QString> valid = std::nullopt;

TEST(ValidatorsTest, RequiredWithAndWithoutTrimming)
{
    const Validator trimmed = Validators::required({.trim = true});
    const Validator plain = Validators::required({.trim = false});
    const QString required = QStringLiteral("Required.");
    EXPECT_EQ(trimmed(QStringLiteral("   ")), required);
    // Without trimming, three spaces are content; the empty text still fails.
    EXPECT_EQ(plain(QStringLiteral("   ")), valid);
    EXPECT_EQ(trimmed(QString()), required);
    EXPECT_EQ(plain(QString()), required);
    EXPECT_EQ(trimmed(QStringLiteral("\t\r\n\u00A0\u3000")), required);
    EXPECT_EQ(trimmed(QStringLiteral("\uFEFF")), required); // kept by QString::trimmed, white space here
    EXPECT_EQ(trimmed(QStringLiteral(" a ")), valid);
    EXPECT_EQ(trimmed(QString(QChar(0))), valid); // NUL is content, not white space
    EXPECT_EQ(trimmed(QStringLiteral("\u200B")), valid);
}

TEST(ValidatorsTest, LengthLimitedCountsUtf16CodeUnitsOverTheMaximum)
{
    // The message gives the excess, not the length: 12 units against 10 report 2.
    const Validator limited = Validators::lengthLimited(10);
    EXPECT_EQ(limited(QString(12, QLatin1Char('x'))), QStringLiteral("Exceeded: 2"));
    EXPECT_EQ(limited(QString(10, QLatin1Char('x'))), valid);
    EXPECT_EQ(limited(QString()), valid);
    // Nine letters and one emoji (two code units) are eleven.
    EXPECT_EQ(limited(QString(9, QLatin1Char('x')) + QStringLiteral("\U0001F600")), QStringLiteral("Exceeded: 1"));
}

TEST(ValidatorsTest, UniqueReadsTheGroupAtValidationTime)
{
    QStringList names{QStringLiteral("On"), QStringLiteral("Off"), QStringLiteral("on")};
    // The list is captured by reference, so the change to names further down reaches validators
    // already built.
    const auto items = [&names] { return names; };
    const Validator first = Validators::unique<QString>({.items = items, .index = 0});
    const Validator caseless = Validators::unique<QString>({
        .items = items,
        .index = 0,
        .equals = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; },
    });
    // The validator compares the item at its index with the others and takes no account of the
    // text passed in. On, Off and on are distinct by default, but On equals on once case is
    // ignored.
    EXPECT_EQ(first(QStringLiteral("ignored")), valid);
    EXPECT_EQ(caseless(QString()), QStringLiteral("Must be unique."));
    names[1] = QStringLiteral("On");
    EXPECT_EQ(first(QString()), QStringLiteral("Must be unique."));
    // An index past the end has no item to compare, so it's valid.
    EXPECT_EQ(Validators::unique<QString>({.items = items, .index = 5})(QString()), valid);
}

TEST(ValidatorsTest, FormatSubnetMaskAndCondition)
{
    EXPECT_EQ(Validators::format(CommandFormat::hex)(QStringLiteral("0D 0A")), valid);
    // Empty hex is valid: requiring a value is left to the required validator.
    EXPECT_EQ(Validators::format(CommandFormat::hex)(QString()), valid);
    EXPECT_EQ(Validators::format(CommandFormat::hex)(QStringLiteral("0G")), QStringLiteral("Invalid hex string."));
    EXPECT_EQ(Validators::format(CommandFormat::ascii)(QStringLiteral("0G")), valid);

    const Validator mask = Validators::subnetMask();
    EXPECT_EQ(mask(QStringLiteral("255.255.255.0")), valid);
    for (const char* bad : {"255.0.255.0", "255.255.255", "255.255.256.0", ""})
        EXPECT_EQ(mask(QString::fromLatin1(bad)), QStringLiteral("Invalid subnet mask format.")) << bad;

    // The flag given at creation alone decides; the text is ignored.
    EXPECT_EQ(Validators::condition(true)(QString()), valid);
    EXPECT_EQ(Validators::condition(false)(QStringLiteral("x")), QStringLiteral("Invalid template file."));
}

} // namespace
} // namespace panel
