#pragma once

#include <QList>
#include <QString>

class QLineEdit;
class QWidget;

namespace panel {

class UiTouchButton;

// Input as a user gives it, for the test control: a click lands on whatever
// lies under the pointer where a user aims (a widget's centre, a tick box's
// box), and typing goes key by key.
// Each action returns an error text (empty when it was done).
namespace UserInput {

// The shown widget with that object name in a shown window, the last one in
// tree order when there are several; null when there is none.
QWidget* findVisible(const QString& key);
// The shown line edit whose hint is `hint`, or null.
QLineEdit* findLineEdit(const QString& hint);
// The shown cells of the panel's pages whose label is `label`.
QList<UiTouchButton*> touchCells(const QString& label);
// The labels of every shown cell with a button.
QStringList touchLabels();

// A press and a release where a user aims, given to the widget under the
// pointer and passed up to its parents until one takes it. Refused when
// something else (a dialog's barrier, a popup) lies over that point.
QString click(QWidget* widget);
// A click into the field, then each character as a key press and release.
QString type(QLineEdit* edit, const QString& text);

// What a widget shows: a label's or button's text, a field's content, a box's tick.
QString textOf(const QWidget* widget);

} // namespace UserInput
} // namespace panel
