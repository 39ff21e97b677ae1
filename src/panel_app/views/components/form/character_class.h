#pragma once

#include <QChar>

#include <functional>

namespace panel {

// The characters a field lets the user type or paste; an empty class lets
// every character through.
using CharacterClass = std::function<bool(QChar)>;

namespace CharacterClasses {

inline bool digits(QChar c)
{
    return c >= u'0' && c <= u'9';
}

inline bool digitsAndDots(QChar c)
{
    return digits(c) || c == u'.';
}

} // namespace CharacterClasses

} // namespace panel
