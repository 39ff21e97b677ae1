#include "panel_app/views/components/form/caret_line_edit.h"

#include "panel_app/views/components/form/text_caret.h"

#include <QPainter>

namespace panel::detail {

CaretLineEdit::CaretLineEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_caret(new TextCaret(this, this))
{
    hideSystemCaret(this);
}

void CaretLineEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (!hasSelectedText()) {
        QPainter painter(this);
        // The rect spans the cursor with a margin each side; its middle is the cursor.
        const QRect around = cursorRect();
        m_caret->paint(painter, QRect(around.center().x(), around.top(), 1, around.height()));
    }
}

} // namespace panel::detail
