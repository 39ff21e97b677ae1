/*
 * Stores a text and signals its changes until it is disposed, after which the text stays fixed.
 */
#include "panel_app/views/components/form/text_controller.h"

namespace panel {

TextController::TextController(QObject* parent)
    : QObject(parent)
{
}

TextController::TextController(const QString& text, QObject* parent)
    : QObject(parent)
    , m_text(text)
{
}

void TextController::setText(const QString& text)
{
    // Setting an equal text emits nothing, so a handler that writes the same text back cannot
    // start a loop.
    if (m_disposed || text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged(m_text);
}

void TextController::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    deleteLater();
}

} // namespace panel
