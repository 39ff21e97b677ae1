/*
 * Finds shown widgets across the visible top-level windows and acts on them with mouse and key
 * events sent straight to the widgets. The finders share one search by type and object name, and
 * the touch functions then filter its result by the cell's element and label. A click aims at a
 * point, asks the window what lies there and goes on only if that is the widget or something
 * inside it; typing begins with such a click. The events are delivered before the call returns, so
 * what they change at once can be read right after.
 */
#include "panel_app/app/root/test_control/user_input.h"

#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/components/touch/ui_touch_button.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>

namespace panel::UserInput {

namespace {

QList<QWidget*> shownWindows()
{
    QList<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            windows << window;
    }
    return windows;
}

// Gives each window before its descendants, and those in tree order. The window is tested by
// itself because findChildren leaves out the object it is called on. Without a key every visible T
// counts.
template<typename T>
QList<T*> shown(const QString& key = {})
{
    QList<T*> found;
    for (QWidget* window : shownWindows()) {
        if (auto* self = qobject_cast<T*>(window); self && (key.isEmpty() || window->objectName() == key))
            found << self;
        for (T* child : window->findChildren<T*>(key)) {
            if (child->isVisible())
                found << child;
        }
    }
    return found;
}

QString describe(const QWidget* widget)
{
    const QString name = widget->objectName();
    return QString::fromLatin1(widget->metaObject()->className()) + (name.isEmpty() ? QString() : QStringLiteral(" `%1`").arg(name));
}

// The button is the left one in both events, while `buttons` tells what is held afterwards: left
// for the press, none for the release.
void send(QWidget* receiver, QEvent::Type type, QPointF local, QPointF global, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(receiver, &event);
}

// Where a user aims: a tick box's box (the rest of its cell takes no click), else the middle.
QPoint aimPoint(QWidget* widget)
{
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        QStyleOptionButton option;
        // initFrom copies the general state, such as size and direction, but not the text, which
        // is added by hand before the style is asked for the box's place.
        option.initFrom(box);
        option.text = box->text();
        return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
    }
    return widget->rect().center();
}

} // namespace

QWidget* findVisible(const QString& key)
{
    const QList<QWidget*> found = shown<QWidget>(key);
    return found.isEmpty() ? nullptr : found.last();
}

QLineEdit* findLineEdit(const QString& hint)
{
    for (QLineEdit* edit : shown<QLineEdit>()) {
        if (edit->placeholderText() == hint)
            return edit;
    }
    return nullptr;
}

QList<UiTouchButton*> touchCells(const QString& label)
{
    QList<UiTouchButton*> cells;
    for (UiTouchButton* cell : shown<UiTouchButton>()) {
        // Cells without an element are passed over, even when their label matches.
        if (cell->props().element && cell->face().label == label)
            cells << cell;
    }
    return cells;
}

QStringList touchLabels()
{
    QStringList labels;
    for (UiTouchButton* cell : shown<UiTouchButton>()) {
        if (cell->props().element && !cell->face().label.isEmpty())
            labels << cell->face().label;
    }
    return labels;
}

QString click(QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return QStringLiteral("not shown");
    QWidget* window = widget->window();
    // childAt wants window coordinates. A 100 x 40 widget at (10, 20) in its window has its centre
    // at (49, 19), which becomes (59, 39).
    const QPoint inWindow = widget->mapTo(window, aimPoint(widget));
    QWidget* hit = window->childAt(inWindow);
    // childAt finds children only: null means that the bare window lies under the point.
    if (!hit)
        hit = window;
    // A descendant is accepted, such as a label inside a button, since a mouse event it ignores
    // goes up to its parents.
    if (hit != widget && !widget->isAncestorOf(hit))
        return QStringLiteral("covered by ") + describe(hit);
    const QPointF local = hit->mapFrom(window, inWindow);
    const QPointF global = window->mapToGlobal(inWindow);
    const QPointer<QWidget> pressed(hit);
    send(hit, QEvent::MouseButtonPress, local, global, Qt::LeftButton);
    // The release goes where the press went, as the window's pointer grab
    // sends it; unless the press took that widget away.
    if (pressed)
        send(pressed, QEvent::MouseButtonRelease, local, global, Qt::NoButton);
    return {};
}

QString type(QLineEdit* edit, const QString& text)
{
    if (!edit)
        return QStringLiteral("no such field");
    // A field that is hidden or covered gets no keys at all: the click's error is returned
    // instead.
    if (QString error = click(edit); !error.isEmpty())
        return error;
    edit->setFocus(Qt::MouseFocusReason);
    for (const QChar character : text) {
        // Qt's key codes for letters are those of the capitals: "a" is sent with the code of
        // Key_A, while the event's text stays "a", which is what the field inserts.
        const int key = character.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(character));
        QApplication::sendEvent(edit, &release);
    }
    return {};
}

QString textOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    // A checkable button answers with its state, not its caption; a plain one gives its caption. A
    // widget of none of these kinds gives an empty text.
    if (const auto* box = qobject_cast<const QAbstractButton*>(widget))
        return box->isCheckable() ? (box->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked")) : box->text();
    if (const auto* button = qobject_cast<const ButtonBase*>(widget))
        return button->text() + (button->isButtonEnabled() ? QString() : QStringLiteral(" (disabled)"));
    return {};
}

} // namespace panel::UserInput
