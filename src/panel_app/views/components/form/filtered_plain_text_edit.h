#pragma once

#include "panel_app/views/components/form/text_input_filter.h"

#include <QPlainTextEdit>

namespace panel::detail {

class TextCaret;

// A multi-line edit that passes every insertion of the user (typed keys,
// Enter, input-method commits, paste and drop) through a filter. Text set by
// the program (setPlainText) is never filtered. It shows the program's text
// cursor (TextCaret).
class FilteredPlainTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit FilteredPlainTextEdit(QWidget* parent = nullptr);

    void setFilter(TextInputFilter filter) { m_filter = std::move(filter); }
    // The room between the edit's edge and its text.
    void setInnerPadding(const QMargins& padding) { setViewportMargins(padding); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void insertFiltered(const QString& text);

    TextInputFilter m_filter;
    TextCaret* m_caret;
};

} // namespace panel::detail
