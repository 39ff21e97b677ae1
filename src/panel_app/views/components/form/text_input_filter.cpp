/*
 * Decides how much of a user's edit a field accepts. The validator gets the old text from its
 * callback and passes it with the new one to acceptedEdit(), which finds the changed span by
 * comparing both ends. acceptedInsertion() then filters and shortens that span, and the result is
 * written back into the line edit.
 */
#include "panel_app/views/components/form/text_input_filter.h"

#include <algorithm>

namespace panel {

TextInputFilter::TextInputFilter(CharacterClass allowed, std::optional<qsizetype> maxLength)
    : m_allowed(std::move(allowed))
    , m_maxLength(maxLength)
{
}

QString TextInputFilter::acceptedInsertion(const QString& inserted, qsizetype length, qsizetype replaced) const
{
    QString accepted;
    accepted.reserve(inserted.size());
    for (const QChar c : inserted) {
        // Without a character class every character passes.
        if (!m_allowed || m_allowed(c))
            accepted.append(c);
    }
    if (m_maxLength) {
        // The room is the larger of limit and present length, less the text that stays. With limit
        // 10, length 12 and 3 characters replaced, it is 12 - (12 - 3) = 3.
        const qsizetype room = std::max(*m_maxLength, length) - (length - replaced);
        if (accepted.size() > room) {
            accepted.truncate(std::max<qsizetype>(room, 0));
            // Never keep half of a surrogate pair.
            if (!accepted.isEmpty() && accepted.back().isHighSurrogate())
                accepted.chop(1);
        }
    }
    return accepted;
}

std::optional<QString> TextInputFilter::acceptedEdit(const QString& before, const QString& after, int* cursor) const
{
    if (isPassThrough() || before == after)
        return after;
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // The suffix may not overlap the prefix. From "aa" to "aaa" the prefix is 2, so the suffix
    // stays 0 and the insertion is one "a".
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const QString inserted = after.mid(prefix, after.size() - prefix - suffix);
    const qsizetype replaced = before.size() - prefix - suffix;
    const QString accepted = acceptedInsertion(inserted, before.size(), replaced);
    // A pure deletion inserts nothing, so it passes here even when the text is still over the
    // limit.
    if (accepted == inserted)
        return after;
    if (accepted.isEmpty())
        return std::nullopt;
    if (cursor)
        *cursor = static_cast<int>(prefix + accepted.size());
    return after.left(prefix) + accepted + after.right(suffix);
}

TextInputValidator::TextInputValidator(TextInputFilter filter, std::function<QString()> before, QObject* parent)
    : QValidator(parent)
    , m_filter(std::move(filter))
    , m_before(std::move(before))
{
}

QValidator::State TextInputValidator::validate(QString& input, int& pos) const
{
    // Invalid makes the line edit undo the edit whole, its selection too.
    const std::optional<QString> accepted = m_filter.acceptedEdit(m_before(), input, &pos);
    if (!accepted)
        return Invalid;
    input = *accepted;
    // The position came from the unfiltered text and may lie past the end of a shortened one.
    pos = std::clamp(pos, 0, static_cast<int>(input.size()));
    return Acceptable;
}

} // namespace panel
