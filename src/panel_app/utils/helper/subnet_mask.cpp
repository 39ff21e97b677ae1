/*
 * Converts between dotted subnet masks and prefix lengths, with a 32-bit number in the middle. An
 * absent value passes through as absent, while a present but malformed one throws ArgumentError.
 * Reading a mask packs its four parts into the number and then scans the bits from the top.
 */
#include "panel_app/utils/helper/subnet_mask.h"

#include "panel_app/utils/helper/argument_error.h"
#include "panel_app/utils/helper/ipv4_address.h"

#include <QStringList>

#include <cstdint>

namespace panel {

namespace {

// A whole number 0 to 255 written with ASCII digits only (no sign, no blanks,
// no hex prefix), or none.
std::optional<std::uint32_t> maskPart(const QString& text)
{
    // Splitting "255..0.0" yields an empty part, which would otherwise read as 0.
    if (text.isEmpty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c.unicode() - u'0');
        // Checked after every digit, so a long run of digits cannot overflow; leading zeros do
        // pass, and "0255" reads as 255.
        if (value > 255)
            return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<int> subnetMask2PrefixLength(const std::optional<QString>& mask)
{
    if (!mask)
        return std::nullopt;
    // Always throws, so the code after a call may rely on the condition it tested.
    const auto fail = [&](const char* message) { throw ArgumentError(QStringLiteral("subnetMask"), *mask, QString::fromLatin1(message)); };
    const QStringList parts = mask->split(QLatin1Char('.'));
    if (parts.size() != 4)
        fail("Subnet mask must be in the form of x.x.x.x");
    std::uint32_t bits = 0;
    for (const QString& part : parts) {
        const std::optional<std::uint32_t> value = maskPart(part);
        if (!value)
            fail("Invalid subnet mask.");
        bits = (bits << 8) | *value;
    }
    int ones = 0;
    bool seenZero = false;
    for (int bit = 31; bit >= 0; --bit) {
        if (bits & (std::uint32_t{1} << bit)) {
            if (seenZero)
                fail("Subnet mask must be contiguous");
            ++ones;
        } else {
            seenZero = true;
        }
    }
    return ones;
}

std::optional<QString> prefixLength2subnetMask(std::optional<int> prefixLength)
{
    if (!prefixLength)
        return std::nullopt;
    if (*prefixLength < 0 || *prefixLength > 32)
        throw ArgumentError(QStringLiteral("prefixLength"), QString::number(*prefixLength), QStringLiteral("Prefix length must be between 0 and 32"));
    // Shifting a 32-bit value by 32 is undefined: build the mask in 64 bits.
    const auto bits = static_cast<std::uint32_t>((std::uint64_t{0xFFFFFFFF} << (32 - *prefixLength)) & 0xFFFFFFFF);
    return Ipv4Address::fromNumber(bits);
}

} // namespace panel
