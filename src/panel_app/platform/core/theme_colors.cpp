/*
 * Forwards colour reads and changes to a process-wide pair of functions. Each is checked on its
 * own, so an access with only one of them works for that one.
 */
#include "panel_app/platform/core/theme_colors.h"

namespace panel::ThemeColors {

namespace {

Access& installedAccess()
{
    static Access access;
    return access;
}

} // namespace

void install(Access access)
{
    installedAccess() = std::move(access);
}

QColor primary()
{
    return installedAccess().primary ? installedAccess().primary() : QColor();
}

void setPrimary(const QColor& color)
{
    if (installedAccess().setPrimary)
        installedAccess().setPrimary(color);
}

} // namespace panel::ThemeColors
