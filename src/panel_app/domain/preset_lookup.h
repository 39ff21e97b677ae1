#pragma once

#include <QString>

#include <algorithm>
#include <optional>

namespace panel::detail {

// A copy of the first preset of a table with the given name.
template<typename List, typename NameOf>
std::optional<typename List::value_type> presetNamed(const List& table, const QString& name, NameOf nameOf)
{
    const auto it = std::find_if(table.begin(), table.end(), [&](const auto& entry) { return nameOf(entry) == name; });
    if (it == table.end())
        return std::nullopt;
    return *it;
}

} // namespace panel::detail
