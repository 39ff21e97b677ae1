#pragma once

#include "panel_app/views/components/form/character_class.h"

#include <QString>
#include <QValidator>

#include <functional>
#include <optional>

namespace panel {

// What a field takes of the user's edits: characters outside its class are
// dropped and the text may not grow past its length limit. Unlike
// QLineEdit::setMaxLength it never cuts a text the program puts into the
// field (a stored name longer than the limit shows whole, with its
// "Exceeded" message), and unlike a regular-expression validator it keeps
// the good part of a paste ("192.168.a.1" becomes "192.168..1") instead of
// refusing all of it.
class TextInputFilter {
public:
    TextInputFilter() = default;
    TextInputFilter(CharacterClass allowed, std::optional<qsizetype> maxLength);

    bool isPassThrough() const { return !m_allowed && !m_maxLength; }

    // The part of `inserted` that may replace `replaced` characters of a
    // text of `length` characters: allowed characters only, and no more than
    // keep the text within the limit (or within its present length, when the
    // program made it longer than the limit).
    QString acceptedInsertion(const QString& inserted, qsizetype length, qsizetype replaced) const;

    // The text an edit from `before` to `after` leaves, found by the part
    // that changed; `cursor` is moved to the end of what was inserted when
    // the insertion was cut. None when the edit inserted only what the field
    // refuses: such an edit changes nothing, not even the selection it would
    // have replaced.
    std::optional<QString> acceptedEdit(const QString& before, const QString& after, int* cursor = nullptr) const;

private:
    CharacterClass m_allowed;
    std::optional<qsizetype> m_maxLength;
};

// A line edit's validator that applies a filter to the user's edits. The
// text before the edit comes from `before` (the field's controller), so a
// text set by the program, which already stands there, passes untouched.
class TextInputValidator : public QValidator {
    Q_OBJECT
public:
    TextInputValidator(TextInputFilter filter, std::function<QString()> before, QObject* parent = nullptr);

    void setFilter(TextInputFilter filter) { m_filter = std::move(filter); }

    State validate(QString& input, int& pos) const override;

private:
    TextInputFilter m_filter;
    std::function<QString()> m_before;
};

} // namespace panel
