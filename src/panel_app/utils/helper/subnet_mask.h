#pragma once

#include <QString>

#include <optional>

namespace panel {

// The prefix length 0 to 32 of a dotted subnet mask; none for none. Throws
// ArgumentError (name "subnetMask") when the mask is not four parts, a part is
// not a whole number 0 to 255 in ASCII digits, or the one bits are not
// contiguous from the top.
std::optional<int> subnetMask2PrefixLength(const std::optional<QString>& mask);

// The dotted mask with that many leading one bits ("255.255.255.0" for 24);
// none for none. Throws ArgumentError (name "prefixLength") outside 0 to 32.
std::optional<QString> prefixLength2subnetMask(std::optional<int> prefixLength);

} // namespace panel
