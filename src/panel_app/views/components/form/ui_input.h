#pragma once

#include "panel_app/utils/helper/validators.h"
#include "panel_app/views/components/form/character_class.h"

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace panel {

class TextController;
class TextInputValidator;

namespace detail {
class FilteredPlainTextEdit;
}

struct UiInputOptions {
    // Holds the text; it belongs to the owner, which disposes it.
    TextController* controller = nullptr;
    std::optional<QString> hint;
    std::optional<qreal> width;  // none: 360
    std::optional<qreal> height; // none: 32, or 64 when multiline
    bool required = false;
    bool trim = false;    // the required rule ignores white space at both ends
    bool editable = true; // false: read-only, the program still sets the text
    bool enabled = true;  // false: no focus, no selection, grey text
    bool obscure = false; // each character drawn as "•"
    std::optional<qsizetype> maxLength;
    CharacterClass allowedCharacters; // empty: every character
    QMargins padding;
    QList<Validator> validators;
    // Told every time the shown message changes (none included).
    std::function<void(const std::optional<QString>&)> onError;
    bool multiline = false;
};

// The validated text field. Its rules run in a fixed order (required,
// length, then the owner's) on every change of the text and when the field
// is shown; the first failing rule's message stands under the field, or the
// number of characters left when the field has a length limit. The owner
// hears of the message only when it changes, and again each time the field
// is shown while its text is invalid (so an owner that forgot a hidden
// field learns of it again).
class UiInput : public QWidget {
    Q_OBJECT
public:
    explicit UiInput(UiInputOptions options, QWidget* parent = nullptr);
    ~UiInput() override;

    // The owner's rebuild with new parameters: the rules are made again, a
    // new controller replaces the old one, and the field checks again after
    // the next turn of the event loop.
    void setOptions(UiInputOptions options);
    const UiInputOptions& options() const { return m_options; }

    TextController* controller() const;
    std::optional<QString> message() const { return m_message; }
    std::optional<qsizetype> remaining() const { return m_remaining; }
    // The line under the field as shown (empty when none).
    QString noteText() const;
    // The edit itself: a QLineEdit, or a QPlainTextEdit when multi-line.
    QWidget* field() const;

    qreal fieldHeight() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void applyOptions();
    void attach(TextController* controller);
    void onControllerText(const QString& text);
    void onFieldEdited();
    void scheduleCheck(bool reassert);
    void check(bool reassert);
    void restyle();
    void relayout();
    QString fieldText() const;

    UiInputOptions m_options;
    QList<Validator> m_rules;
    QPointer<TextController> m_ctrl;
    QMetaObject::Connection m_ctrlConnection;
    std::optional<QString> m_message;
    std::optional<qsizetype> m_remaining;
    bool m_syncing = false;
    bool m_checkPending = false;
    bool m_reassertPending = false;

    QLineEdit* m_line = nullptr;
    detail::FilteredPlainTextEdit* m_multi = nullptr;
    TextInputValidator* m_validator = nullptr;
    QLabel* m_note = nullptr;
};

} // namespace panel
