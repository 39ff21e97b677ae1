/*
 * Reads and prints dotted IPv4 addresses by way of one 32-bit number. The pattern in toNumber is
 * the only check: isValid asks just whether it succeeded, and plainForm passes the number on to
 * fromNumber, which loses leading zeros.
 */
#include "panel_app/utils/helper/ipv4_address.h"

#include <QRegularExpression>

namespace panel::Ipv4Address {

namespace {

const QRegularExpression& pattern()
{
    // Anchored with \A and \z: "$" would also match before a final line feed.
    static const QRegularExpression expression(QStringLiteral("\\A(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])\\.(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])"
                                                              "\\.(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])\\.(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])\\z"));
    return expression;
}

} // namespace

bool isValid(const QString& text)
{
    return toNumber(text).has_value();
}

std::optional<std::uint32_t> toNumber(const QString& text)
{
    const QRegularExpressionMatch match = pattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    std::uint32_t number = 0;
    for (int part = 1; part <= 4; ++part) {
        std::uint32_t value = 0;
        // The pattern lets through only ASCII digits worth at most 255, so this needs no range
        // check.
        for (const QChar digit : match.capturedView(part))
            value = value * 10 + static_cast<std::uint32_t>(digit.unicode() - u'0');
        number = (number << 8) | value;
    }
    return number;
}

QString fromNumber(std::uint32_t number)
{
    return QStringLiteral("%1.%2.%3.%4").arg(number >> 24).arg((number >> 16) & 0xFF).arg((number >> 8) & 0xFF).arg(number & 0xFF);
}

std::optional<QString> plainForm(const QString& text)
{
    const std::optional<std::uint32_t> number = toNumber(text);
    if (!number)
        return std::nullopt;
    return fromNumber(*number);
}

} // namespace panel::Ipv4Address
