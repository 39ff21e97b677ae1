#pragma once

#include <QColor>

class QWidget;

namespace panel {

class GuideController;
class GuideHost;
struct CardButtonStyle;
struct CardDecoration;

// The usage guide's hosts and controllers. The root view passes its home
// through app(), and the dialog frame every editor dialog through edit().
namespace Guide {

// The home page inside the tour host.
QWidget* app(QWidget* home);
// An editor dialog inside the one-step help host.
QWidget* edit(QWidget* dialog);

// The designer's tour: 34 steps, one controller for the process. Before it
// moves back it runs handlePrevious, before it closes handleClose; both
// moves are always allowed.
GuideController& appCtrl();
// The editor dialogs' help: one step, no callbacks, shared by every editor dialog.
GuideController& editCtrl();

// A host around `child` with the guide's barrier, card defaults and the
// title-bar strips as its top layer; it binds `controller` to itself.
GuideHost* buildIntro(GuideController& controller, QWidget* child);

// Black at 68 %: the dimming of both hosts.
QColor barrierColor();
// The card defaults of both hosts: radius 5, white at 24 %, the card text
// style, Close on every card, "Back", "Next" and "Close" in the card button
// style, a tap on the dimmed area is not Next.
const CardDecoration& cardDecoration();
// "Segoe UI", transparent, text white at 70 % (30 % disabled), radius 4 and a
// 1.5 px outline white at 54 % (24 % disabled).
const CardButtonStyle& cardButtonStyle();

// The clean-up after the tour closed at `order`: a wait for the fade, then
// whatever the tour opened for that order is shut (its dialog, the add
// panel, preview mode, the demo configuration). Moves of the tour wait
// until it has run.
void handleClose(int order);
// The clean-up after the tour moved back from `order`: a wait for the fade,
// then the dialog, the add panel or the mode that order opened is undone.
void handlePrevious(int order);

} // namespace Guide

} // namespace panel
