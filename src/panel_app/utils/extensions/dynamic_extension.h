#pragma once

#include <QString>

#include <optional>

namespace panel::DynamicExtension {

// True for none and for the empty text; blanks are not empty.
inline bool isNullOrEmpty(const std::optional<QString>& value)
{
    return !value || value->isEmpty();
}

} // namespace panel::DynamicExtension
