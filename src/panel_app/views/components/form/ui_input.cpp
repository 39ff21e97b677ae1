#include "panel_app/views/components/form/ui_input.h"

#include "panel_app/domain/json/json_object_reader.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/views/components/form/caret_line_edit.h"
#include "panel_app/views/components/form/filtered_plain_text_edit.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/text_input_filter.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace panel {

namespace {

constexpr qreal defaultWidth = 360;
constexpr qreal defaultHeight = 32;
constexpr qreal defaultMultilineHeight = 64;
constexpr int noteHeight = 27;
constexpr int textPixelSize = 14;
constexpr int borderWidth = 1;
const QColor textColor(0xF2, 0xF2, 0xF2);
const QColor hintColor(0x9E, 0x9E, 0x9E);

int px(qreal value)
{
    return static_cast<int>(std::lround(value));
}

QList<Validator> rulesOf(const UiInputOptions& options)
{
    QList<Validator> rules;
    if (options.required)
        rules << Validators::required({.trim = options.trim});
    if (options.maxLength)
        rules << Validators::lengthLimited(*options.maxLength);
    rules << options.validators;
    return rules;
}

// A multi-line field as low as one line (a command in a table row) keeps
// that line whole: its top and bottom padding give way first.
int lineHeight()
{
    QFont font = QApplication::font();
    font.setPixelSize(textPixelSize);
    return QFontMetrics(font).lineSpacing() + 1;
}

QMargins linePadding(QMargins padding, int fieldHeight)
{
    const int room = fieldHeight - 2 * borderWidth - lineHeight();
    const int vertical = padding.top() + padding.bottom();
    if (room >= vertical)
        return padding;
    const int top = std::max(0, room / 2);
    return QMargins(padding.left(), top, padding.right(), std::max(0, room - top));
}

} // namespace

UiInput::UiInput(UiInputOptions options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("input-note"));
    m_note->setWordWrap(true);
    build();
    attach(m_options.controller);
    applyOptions();
    Theme::current().repaintOnChange(this);
}

UiInput::~UiInput() = default;

void UiInput::build()
{
    delete m_line;
    delete m_multi;
    m_line = nullptr;
    m_multi = nullptr;
    m_validator = nullptr;
    QWidget* edit = nullptr;
    if (m_options.multiline) {
        m_multi = new detail::FilteredPlainTextEdit(this);
        m_multi->setFrameShape(QFrame::NoFrame);
        m_multi->setTabChangesFocus(true);
        // The owner's padding is the whole inset of the text.
        m_multi->document()->setDocumentMargin(0);
        connect(m_multi, &QPlainTextEdit::textChanged, this, &UiInput::onFieldEdited);
        edit = m_multi;
    } else {
        m_line = new detail::CaretLineEdit(this);
        m_line->setFrame(false);
        m_validator = new TextInputValidator(
            {}, [this] { return m_ctrl ? m_ctrl->text() : QString(); }, m_line);
        m_line->setValidator(m_validator);
        connect(m_line, &QLineEdit::textChanged, this, &UiInput::onFieldEdited);
        edit = m_line;
    }
    edit->setObjectName(QStringLiteral("input-field"));
    edit->installEventFilter(this);
    edit->show();
}

void UiInput::setOptions(UiInputOptions options)
{
    const bool controllerChanged = options.controller != m_ctrl.data();
    const bool kindChanged = options.multiline != m_options.multiline;
    m_options = std::move(options);
    if (kindChanged)
        build();
    if (controllerChanged || kindChanged)
        attach(m_options.controller);
    applyOptions();
    scheduleCheck(controllerChanged);
}

void UiInput::applyOptions()
{
    m_rules = rulesOf(m_options);
    // No field takes a text longer than a configuration file may hold.
    const TextInputFilter filter(m_options.allowedCharacters, m_options.maxLength.value_or(JsonObjectReader::maxTextLength));
    const QString hint = m_options.hint.value_or(QString());
    if (m_line) {
        m_validator->setFilter(filter);
        m_line->setPlaceholderText(hint);
        m_line->setReadOnly(!m_options.editable);
        m_line->setEnabled(m_options.enabled);
        m_line->setEchoMode(m_options.obscure ? QLineEdit::Password : QLineEdit::Normal);
        m_line->setTextMargins(m_options.padding);
    } else {
        m_multi->setFilter(filter);
        m_multi->setPlaceholderText(hint);
        m_multi->setReadOnly(!m_options.editable);
        m_multi->setEnabled(m_options.enabled);
        m_multi->setInnerPadding(linePadding(m_options.padding, px(fieldHeight())));
        // A field lower than two lines has no room for a scroll bar beside or
        // under its line; the caret still scrolls the text.
        const bool oneLine = px(fieldHeight()) < 2 * lineHeight() + 2 * borderWidth;
        m_multi->setVerticalScrollBarPolicy(oneLine ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        m_multi->setHorizontalScrollBarPolicy(oneLine ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    }
    if (m_options.maxLength)
        m_remaining = *m_options.maxLength - (m_ctrl ? m_ctrl->text().size() : 0);
    else
        m_remaining.reset();
    restyle();
    relayout();
}

void UiInput::attach(TextController* controller)
{
    disconnect(m_ctrlConnection);
    m_ctrl = controller;
    if (m_ctrl)
        m_ctrlConnection = connect(m_ctrl, &TextController::textChanged, this, &UiInput::onControllerText);
    onControllerText(m_ctrl ? m_ctrl->text() : QString());
}

TextController* UiInput::controller() const
{
    return m_ctrl;
}

QWidget* UiInput::field() const
{
    return m_line ? static_cast<QWidget*>(m_line) : static_cast<QWidget*>(m_multi);
}

qreal UiInput::fieldHeight() const
{
    return m_options.height.value_or(m_options.multiline ? defaultMultilineHeight : defaultHeight);
}

QString UiInput::fieldText() const
{
    return m_line ? m_line->text() : m_multi->toPlainText();
}

void UiInput::onControllerText(const QString& text)
{
    // The program's text goes into the field as it is: no filter, no cut.
    if (fieldText() != text) {
        m_syncing = true;
        if (m_line) {
            m_line->setText(text);
        } else {
            m_multi->setPlainText(text);
            m_multi->moveCursor(QTextCursor::End);
        }
        m_syncing = false;
    }
    check(false);
}

void UiInput::onFieldEdited()
{
    if (m_syncing || !m_ctrl)
        return;
    m_ctrl->setText(fieldText());
}

void UiInput::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scheduleCheck(true);
}

void UiInput::scheduleCheck(bool reassert)
{
    m_reassertPending = m_reassertPending || reassert;
    if (m_checkPending)
        return;
    m_checkPending = true;
    QTimer::singleShot(0, this, [this] {
        m_checkPending = false;
        const bool again = m_reassertPending;
        m_reassertPending = false;
        check(again);
    });
}

void UiInput::check(bool reassert)
{
    if (!isVisible())
        return;
    const QString text = m_ctrl ? m_ctrl->text() : QString();
    if (m_options.maxLength) {
        const qsizetype remaining = *m_options.maxLength - text.size();
        if (m_remaining != remaining) {
            m_remaining = remaining;
            relayout();
        }
    }
    std::optional<QString> message;
    for (const Validator& rule : m_rules) {
        message = rule(text);
        if (message)
            break;
    }
    // Shown again with the same invalid text, the field says so again: its
    // owner may have forgotten it while it was hidden.
    if (message == m_message && !(reassert && message))
        return;
    m_message = message;
    restyle();
    relayout();
    if (m_options.onError)
        m_options.onError(m_message);
}

QString UiInput::noteText() const
{
    if (m_message)
        return *m_message;
    if (m_options.maxLength && m_remaining)
        return QStringLiteral("Characters remaining: %1").arg(*m_remaining);
    return {};
}

void UiInput::relayout()
{
    const int width = px(m_options.width.value_or(defaultWidth));
    const int height = px(fieldHeight());
    field()->setGeometry(0, 0, width, height);
    const QString note = noteText();
    // Under a field too narrow for it the note wraps. The room kept is the
    // larger of the note's and the count's at the limit, so that the fields
    // below stay put as the count turns into a message and back.
    const auto wrappedHeight = [this, width](const QString& text, bool bold) {
        QFont font = m_note->font();
        font.setPixelSize(textPixelSize);
        font.setItalic(true);
        font.setBold(bold);
        return QFontMetrics(font).boundingRect(QRect(0, 0, width, 1 << 16), Qt::TextWordWrap, text).height();
    };
    int noteLines = std::max(noteHeight - 5, wrappedHeight(note, m_message.has_value()));
    if (m_options.maxLength)
        noteLines = std::max(noteLines, wrappedHeight(QStringLiteral("Characters remaining: %1").arg(*m_options.maxLength), false));
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
    m_note->setGeometry(0, height + 5, width, noteLines);
    // Named apart, so that what reads the screen tells the red message from the grey count.
    m_note->setObjectName(m_message ? QStringLiteral("input-message") : QStringLiteral("input-note"));
    m_note->setStyleSheet(m_message ? QStringLiteral("color: %1; font-size: 14px; font-weight: bold; font-style: italic;").arg(Theme::errorTextCss())
                                    : QStringLiteral("color: #9E9E9E; font-size: 14px; font-style: italic;"));
    // The line under the field takes room only while it shows something.
    setFixedSize(width, height + (note.isEmpty() ? 0 : noteLines + 5));
}

void UiInput::restyle()
{
    QWidget* edit = field();
    const bool focused = edit->hasFocus();
    const QString border = !m_message ? QStringLiteral("transparent")
        : focused                     ? QStringLiteral("rgba(244, 67, 54, 255)")
                                      : QStringLiteral("rgba(244, 67, 54, 153)");
    const QColor primary = Theme::current().primaryColor();
    const QString type = m_line ? QStringLiteral("QLineEdit") : QStringLiteral("QPlainTextEdit");
    // The text's colours come from the palette, not the sheet: a sheet's
    // colour would also make the hint, at half its opacity, which does not
    // read on the field's ground. The hint is grey.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, textColor);
    palette.setColor(QPalette::Disabled, QPalette::Text, hintColor);
    palette.setColor(QPalette::PlaceholderText, hintColor);
    edit->setPalette(palette);
    edit->setStyleSheet(QStringLiteral("%1 { background: rgba(0, 0, 0, 64); font-size: 14px; border: 1px solid %2;"
                                       " border-radius: 2px; padding: 0px; selection-background-color: %3; lineedit-password-character: 8226; }"
                                       "%1:hover { background: rgba(0, 0, 0, 82); }"
                                       "%1:disabled { background: rgba(0, 0, 0, 51); }")
                            .arg(type, border, primary.name()));
}

bool UiInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        restyle();
    return QWidget::eventFilter(watched, event);
}

} // namespace panel
