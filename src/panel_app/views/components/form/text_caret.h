#pragma once

#include <QObject>
#include <QRect>

class QPainter;
class QTimer;
class QWidget;

namespace panel::detail {

// The text cursor of the program's fields: 1 px wide, square, in the theme's
// primary colour, blinking while its field has the focus and shown steadily
// for a moment after each key. The field paints it (the system's own cursor
// is drawn in the text's colour, so the field hides it): it calls paint()
// after painting itself.
class TextCaret : public QObject {
    Q_OBJECT
public:
    // Watches `field`'s focus and keys; `surface` is what the field paints on
    // (its viewport, for a multi-line field).
    TextCaret(QWidget* field, QWidget* surface);

    // Draws the caret at the left edge of `cursor` when it is shown now.
    void paint(QPainter& painter, const QRect& cursor) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restart();

    QWidget* m_field;
    QWidget* m_surface;
    QTimer* m_blink;
    bool m_on = false;
};

// The style of the fields: the system's cursor drawn 0 px wide, so that only
// the TextCaret shows.
void hideSystemCaret(QWidget* field);

} // namespace panel::detail
