/*
 * Passes what the user inserts through m_filter before it reaches the document. Typed keys and
 * pasted or dropped text go to insertFiltered(), while an input-method commit is rebuilt as a new
 * event with the accepted text and handed to the base class. With a pass-through filter each of
 * these paths falls back to QPlainTextEdit's own handling. The built-in cursor gets no width, and
 * m_caret is painted over the text instead while nothing is selected.
 */
#include "panel_app/views/components/form/filtered_plain_text_edit.h"

#include "panel_app/views/components/form/text_caret.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextCursor>

#include <algorithm>

namespace panel::detail {

namespace {

// The text a key inserts, or none for keys that edit otherwise (shortcuts,
// deletion, movement).
std::optional<QString> insertedBy(const QKeyEvent* event)
{
    // Tested before the text, since Enter's own text is a carriage return, which isPrint()
    // rejects.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return QStringLiteral("\n");
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return std::nullopt;
    const QString text = event->text();
    // isPrint() sees one UTF-16 unit at a time: an emoji comes as two surrogates, neither
    // printable alone, so they are let through by name.
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint() || c.isSurrogate(); }))
        return std::nullopt;
    return text;
}

} // namespace

FilteredPlainTextEdit::FilteredPlainTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_caret(new TextCaret(this, viewport()))
{
    setCursorWidth(0);
}

void FilteredPlainTextEdit::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    if (!textCursor().hasSelection()) {
        QPainter painter(viewport());
        m_caret->paint(painter, cursorRect());
    }
}

void FilteredPlainTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (!m_filter.isPassThrough() && !isReadOnly()) {
        if (const std::optional<QString> text = insertedBy(event)) {
            insertFiltered(*text);
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void FilteredPlainTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (m_filter.isPassThrough() || event->commitString().isEmpty() || isReadOnly()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    const QTextCursor cursor = textCursor();
    // What the commit takes out is the selection and the event's own replacement range: 3 selected
    // characters and a replacement length of 2 make 5.
    const qsizetype replaced = cursor.selectionEnd() - cursor.selectionStart() + event->replacementLength();
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    const QString accepted = m_filter.acceptedInsertion(event->commitString(), toPlainText().size(), replaced);
    // A fully refused commit stops here, so the selection is not removed. With preedit text the
    // event still goes on, because the composition has to be shown.
    if (accepted.isEmpty() && event->preeditString().isEmpty()) {
        event->accept();
        return;
    }
    filtered.setCommitString(accepted, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&filtered);
}

void FilteredPlainTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (m_filter.isPassThrough() || !source) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    if (source->hasText())
        insertFiltered(source->text());
}

void FilteredPlainTextEdit::insertFiltered(const QString& text)
{
    QTextCursor cursor = textCursor();
    const qsizetype replaced = cursor.selectionEnd() - cursor.selectionStart();
    // The filter gets the length of the whole text, selection included, and apart from it how much
    // of that the insertion replaces.
    const QString accepted = m_filter.acceptedInsertion(text, toPlainText().size(), replaced);
    // Nothing that the field takes: the text and its selection stay.
    if (accepted.isEmpty())
        return;
    // insertText() replaces the selection. textCursor() gave a copy, so the moved cursor has to be
    // set back on the edit.
    cursor.insertText(accepted);
    setTextCursor(cursor);
    ensureCursorVisible();
}

} // namespace panel::detail
