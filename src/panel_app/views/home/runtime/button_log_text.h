#pragma once

#include "panel_app/domain/value/touch_button_type.h"

#include <QString>

namespace panel {

class ITouchButton;

// How log lines name a button.
namespace ButtonLogText {
// The number that tells live objects apart in the log.
QString hashCode(const void* object);
// The record's class: "SetOnlyTouchButton", "SinkTouchButton" …
QString className(const ITouchButton& button);
// The kind in its text form: "TouchButtonType.setOnly".
QString typeText(const ITouchButton& button);
QString typeText(TouchButtonType type);
QString name(const ITouchButton& button);
// "#<hash>(<type> | <name>)".
QString describe(const ITouchButton& button);
// The same, for a button whose name the caller has at hand: kept per button,
// as every reply to a query names its button.
QString describe(const ITouchButton& button, const QString& name);
// The tag of a device command: "[#<hash>(<class> | <name>)]".
QString commandTag(const ITouchButton& button, const QString& name);
} // namespace ButtonLogText

} // namespace panel
