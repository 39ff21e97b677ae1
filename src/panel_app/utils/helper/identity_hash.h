#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstddef>

namespace panel {

// The hash code by which the log names a record: it follows the object, not
// its contents, so two equal buttons on a page are told apart.
inline std::size_t identityHash(const void* object)
{
    return ::qHash(reinterpret_cast<quintptr>(object));
}

inline QString identityHashText(const void* object)
{
    return QString::number(identityHash(object));
}

} // namespace panel
