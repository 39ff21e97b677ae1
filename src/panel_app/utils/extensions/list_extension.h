#pragma once

#include <QtGlobal>

#include <algorithm>

namespace panel::ListExtension {

// For Qt lists and byte arrays.

// The list without its leading and trailing elements that occur in `items`.
template<typename List>
List strip(const List& list, const List& items)
{
    const auto removable = [&](const auto& element) { return std::find(items.begin(), items.end(), element) != items.end(); };
    qsizetype begin = 0;
    qsizetype end = list.size();
    while (begin < end && removable(list[begin]))
        ++begin;
    while (end > begin && removable(list[end - 1]))
        --end;
    return list.mid(begin, end - begin);
}

// True when the list is at least as long as `prefix` and begins with it.
template<typename List>
bool startsWith(const List& list, const List& prefix)
{
    return list.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), list.begin());
}

// True when the list is strictly longer than `suffix` and ends with it: a list
// equal to the suffix does not end with it (a command that is only CR LF
// still gets its own terminator).
template<typename List>
bool endsWith(const List& list, const List& suffix)
{
    return list.size() > suffix.size() && std::equal(suffix.begin(), suffix.end(), list.end() - suffix.size());
}

} // namespace panel::ListExtension
