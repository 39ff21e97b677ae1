#pragma once

#include <QChar>
#include <QHash>
#include <QString>

namespace panel {

// How control characters (and the backslash) are shown in logs, toasts and
// the command tester: a backslash and one letter.
class SpecialCharsTable {
public:
    static const SpecialCharsTable& slash();

    // The display text of a character, or none when it is shown as it is.
    const QString* find(char16_t code) const;

private:
    SpecialCharsTable();
    QHash<char16_t, QString> m_table;
};

} // namespace panel
