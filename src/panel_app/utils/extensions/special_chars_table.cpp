/*
 * Maps character codes to backslash texts for display; a code without an entry is left to the
 * caller to show unchanged.
 */
#include "panel_app/utils/extensions/special_chars_table.h"

namespace panel {

SpecialCharsTable::SpecialCharsTable()
    : m_table{
        {0, QStringLiteral("\\0")},
        {7, QStringLiteral("\\a")},
        {8, QStringLiteral("\\b")},
        {9, QStringLiteral("\\t")},
        {10, QStringLiteral("\\n")},
        {12, QStringLiteral("\\f")},
        {13, QStringLiteral("\\r")},
        {27, QStringLiteral("\\e")},
        {92, QStringLiteral("\\\\")},
    }
{
}

const SpecialCharsTable& SpecialCharsTable::slash()
{
    // Built on the first call and then shared, so pointers from find stay valid between calls.
    static const SpecialCharsTable table;
    return table;
}

const QString* SpecialCharsTable::find(char16_t code) const
{
    const auto it = m_table.constFind(code);
    return it == m_table.cend() ? nullptr : &it.value();
}

} // namespace panel
