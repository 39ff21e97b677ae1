/*
 * Draws a blinking caret in place of the system's own for a text field. An event filter on the
 * field starts the blink on focus, key or mouse press and stops it on focus loss or hiding. Each
 * change only flips a flag and asks the surface to update; the field's painting code then calls
 * paint(), which reads the flag.
 */
#include "panel_app/views/components/form/text_caret.h"

#include "panel_app/platform/ui/theme.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

namespace panel::detail {

namespace {

class CaretlessStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TextCursorWidth)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

TextCaret::TextCaret(QWidget* field, QWidget* surface)
    : QObject(field)
    , m_field(field)
    , m_surface(surface)
    , m_blink(new QTimer(this))
{
    const int flash = QApplication::styleHints()->cursorFlashTime();
    // The flash time covers a whole on and off cycle, so each phase gets half: 1000 ms gives a 500
    // ms interval.
    m_blink->setInterval(flash > 0 ? flash / 2 : 500);
    connect(m_blink, &QTimer::timeout, this, [this] {
        // A flash time of 0 asks for a cursor that does not blink.
        if (QApplication::styleHints()->cursorFlashTime() > 0)
            m_on = !m_on;
        m_surface->update();
    });
    field->installEventFilter(this);
    // A field that already has the focus sends no FocusIn event, so the blink is started here.
    if (field->hasFocus())
        restart();
}

void TextCaret::paint(QPainter& painter, const QRect& cursor) const
{
    if (!m_on || !m_field->hasFocus() || !m_field->isEnabled())
        return;
    painter.fillRect(QRect(cursor.left(), cursor.top(), 1, cursor.height()), Theme::current().primaryColor());
}

bool TextCaret::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            // Restarting begins a full visible phase, which keeps the caret from vanishing while
            // the user types.
            restart();
            break;
        case QEvent::FocusOut:
        case QEvent::Hide:
            m_blink->stop();
            m_on = false;
            m_surface->update();
            break;
        default:
            break;
        }
    }
    // The base filter returns false, so the field still receives the events watched here.
    return QObject::eventFilter(watched, event);
}

void TextCaret::restart()
{
    m_on = true;
    m_blink->start();
    m_surface->update();
}

void hideSystemCaret(QWidget* field)
{
    // One style for every field, living as long as the application.
    static auto* style = [] {
        auto* caretless = new CaretlessStyle;
        // QWidget::setStyle does not take ownership, so the application is made the owner. It must
        // therefore exist before the first call.
        caretless->setParent(qApp);
        return caretless;
    }();
    field->setStyle(style);
}

} // namespace panel::detail
