#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace panel::Ipv4Address {

// A dotted IPv4 address: four numbers 0 to 255 separated by dots, each one to
// three ASCII digits ("01" is accepted, "000" and "001" are not), with
// nothing before or after.
bool isValid(const QString& text);

// The address as a 32-bit number, the first part highest; none when invalid.
std::optional<std::uint32_t> toNumber(const QString& text);

// The dotted decimal text of a 32-bit number, the highest byte first.
QString fromNumber(std::uint32_t number);

// The plain decimal form ("01.2.3.4" gives "1.2.3.4"); none when invalid.
// Links are built from this form: address parsers elsewhere read a leading
// zero as octal ("010.0.0.1") or refuse it ("09.1.1.1").
std::optional<QString> plainForm(const QString& text);

} // namespace panel::Ipv4Address
