#pragma once

#include <QImage>
#include <QList>
#include <QString>

class QWidget;

namespace panel::test {

// One thing a person can't read or reach, in one line: the screen, the
// widget's object name (or its nearest named ancestor and class), its text
// and what is wrong with it.
struct AuditFailure {
    QString screen;
    QString object;
    QString text;
    QString problem;

    // "screen | object | text".
    QString key() const;
    QString line() const;
};

// Looks at a shown window as a person does. For every visible widget that
// shows text or takes input it checks that the text is whole (fits its
// widget, or is elided with "…"), that it lies in the window's visible area
// or in a scroll area that can bring it there, that a control (button, field,
// box, or a row taken by click or drag) lies whole inside every ancestor, or
// in reach of a scroll area, and is hit at its centre (and a text field then
// has the focus), that the text stands out
// from the pixels actually rendered behind it (WCAG 2 contrast: 4.5 : 1, or
// 3 : 1 for large text), that a check box, radio button or text field shows
// its boundary against its ground at 3 : 1, that a field whose message line
// comes and goes keeps that line's room (so nothing below it moves), and
// that no light ground of the system's palette and no see-through widget
// shows in the dark design, and that every stop Tab reaches in the dialog on
// top shows it when it has the focus.
class ScreenAudit {
public:
    // Checks `window` as it is shown now and returns what fails. When
    // VELMORA_GALLERY_DIR is set the rendered window is also written there as
    // "<screen>.png".
    static QList<AuditFailure> check(QWidget* window, const QString& screen);

    // Whether tests/support/screen_audit_known_failures.txt names `failure`
    // as known and still to mend: its screen (or "*"), its widget, its text
    // (or "*"), its kind of problem (the problem's first word) and what the
    // audit measured, no worse than listed (see KnownAuditFailures).
    static bool isKnown(const AuditFailure& failure);
};

// Scrolls every scroll area that holds `widget` so that all of it shows
// (as far as the areas can scroll).
void scrollIntoView(QWidget* widget);

// The WCAG 2 contrast ratio of two opaque colours, from 1 to 21.
double contrastRatio(QRgb first, QRgb second);

} // namespace panel::test
