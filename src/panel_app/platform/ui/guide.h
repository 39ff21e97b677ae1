#pragma once

class QWidget;

namespace panel {

class GuideController;

// The usage guide's hosts and controllers. The root view passes its home
// through app(), and the dialog frame every editor dialog through edit();
// the hosts hand their content back unchanged until the tour is built.
namespace Guide {

// The home page inside the tour host.
QWidget* app(QWidget* home);
// An editor dialog inside the one-step help host.
QWidget* edit(QWidget* dialog);

// The designer's tour: 34 steps, one controller for the process.
GuideController& appCtrl();
// The editor dialogs' help: one step, shared by every editor dialog.
GuideController& editCtrl();

} // namespace Guide

} // namespace panel
