/*
 * Sets out which texts count as a dotted IPv4 address and how one becomes its plain form or a
 * 32-bit number and back.
 */
#include "panel_app/utils/helper/ipv4_address.h"

#include <gtest/gtest.h>

namespace panel {
namespace {

TEST(Ipv4AddressTest, FourNumbersWithNothingBeforeOrAfter)
{
    struct Case {
        QString text;
        std::optional<QString> plain; // none: not an address
    };
    // One leading zero before a single digit is accepted and dropped, so 01 becomes 1 and 09
    // becomes 9, with no octal reading. 000, 010 and 256 are refused, as are a sign, a blank or a
    // line break around the address.
    const Case cases[] = {
        {QStringLiteral("192.168.1.20"), QStringLiteral("192.168.1.20")},
        {QStringLiteral("0.0.0.0"), QStringLiteral("0.0.0.0")},
        {QStringLiteral("255.255.255.255"), QStringLiteral("255.255.255.255")},
        {QStringLiteral("01.2.3.4"), QStringLiteral("1.2.3.4")},
        {QStringLiteral("10.0.0.01"), QStringLiteral("10.0.0.1")},
        {QStringLiteral("09.1.1.1"), QStringLiteral("9.1.1.1")},
        {QStringLiteral("199.249.200.99"), QStringLiteral("199.249.200.99")},
        {QStringLiteral("000.1.1.1"), std::nullopt},
        {QStringLiteral("010.0.0.1"), std::nullopt},
        {QStringLiteral("10.0.0.256"), std::nullopt},
        {QStringLiteral("10.0.0"), std::nullopt},
        {QStringLiteral("10.0.0.1.5"), std::nullopt},
        {QStringLiteral(".1.2.3.4"), std::nullopt},
        {QStringLiteral("1.2.3.4."), std::nullopt},
        {QStringLiteral("1..2.3"), std::nullopt},
        {QStringLiteral("10.0.0.1 "), std::nullopt},
        {QStringLiteral(" 10.0.0.1"), std::nullopt},
        {QStringLiteral("10.0.0.1\n"), std::nullopt},
        {QStringLiteral("a.b.c.d"), std::nullopt},
        {QStringLiteral("1.2.3.\u0664"), std::nullopt}, // an Arabic-Indic digit
        {QStringLiteral("+1.2.3.4"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        // Both functions must agree: a text is valid exactly when it has a plain form.
        EXPECT_EQ(Ipv4Address::isValid(c.text), c.plain.has_value()) << c.text.toStdString();
        EXPECT_EQ(Ipv4Address::plainForm(c.text), c.plain) << c.text.toStdString();
    }
}

TEST(Ipv4AddressTest, TheNumberIsTheDottedTextInDecimal)
{
    EXPECT_EQ(Ipv4Address::toNumber(QStringLiteral("09.1.1.01")), 0x09010101u);
    EXPECT_EQ(Ipv4Address::toNumber(QStringLiteral("1.2.3.4")), 0x01020304u);
    // The first number is the highest byte: C0 A8 01 14 are 192, 168, 1 and 20.
    EXPECT_EQ(Ipv4Address::fromNumber(0xC0A80114u), QStringLiteral("192.168.1.20"));
}

} // namespace
} // namespace panel
