#pragma once

#include "panel_app/domain/touch_theme.h"

#include <QList>

#include <optional>

namespace panel {

// The eight themes that the settings editor offers. Every call hands out copies.
namespace ThemePreset {
// In this order: Red, Blue, Green, Teal, Purple, Brown, Tan, White.
QList<TouchTheme> all();
// The program's default theme.
TouchTheme green();
std::optional<TouchTheme> find(const QString& name);
} // namespace ThemePreset

} // namespace panel
