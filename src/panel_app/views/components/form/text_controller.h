#pragma once

#include <QObject>
#include <QString>

namespace panel {

// The text of one field, held by the editor that owns the field. The field
// shows it and writes the user's edits into it; the editor reads it, and sets
// it when a preset or a menu fills the field. The editor's validity map knows
// each field by its controller.
class TextController : public QObject {
    Q_OBJECT
public:
    explicit TextController(QObject* parent = nullptr);
    explicit TextController(const QString& text, QObject* parent = nullptr);

    QString text() const { return m_text; }
    // Tells `textChanged` when the text differs from the current one.
    void setText(const QString& text);

    // Ends the controller: it stops telling changes and is deleted on the
    // next turn of the event loop (it may be disposed from inside a handler
    // of its own signal). Disposing twice does nothing.
    void dispose();

Q_SIGNALS:
    void textChanged(const QString& text);

private:
    QString m_text;
    bool m_disposed = false;
};

} // namespace panel
