#pragma once

#include <QColor>

#include <functional>

namespace panel {

// The primary colour the widgets paint with, as the code below them reads
// and changes it: the screens install their theme at the start (and a test
// process does). Without it there is no colour to read (an invalid one) and
// a change shows nowhere.
namespace ThemeColors {

struct Access {
    std::function<QColor()> primary;
    std::function<void(const QColor& color)> setPrimary;
};

// Replaces the access; an empty one reaches nothing.
void install(Access access);

QColor primary();
void setPrimary(const QColor& color);

} // namespace ThemeColors
} // namespace panel
