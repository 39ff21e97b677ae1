#pragma once

#include <QString>

namespace panel {

// The last component of a path, backslashes counting as slashes; the whole
// text when it has no separator.
inline QString trimFileName(const QString& path)
{
    QString normal = path;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return normal.mid(normal.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace panel
