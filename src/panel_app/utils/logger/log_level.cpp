#include "panel_app/utils/logger/log_level.h"

namespace panel {

// Literals: every log line starts with one, and they need no memory of
// their own (nothing to free while exit handlers still log).
QString coloredLevelLabel(LogLevel level)
{
    switch (level) {
    case LogLevel::verbose:
        return QStringLiteral("\x1b[38;5;244m[V]\x1b[0m");
    case LogLevel::debug:
        return QStringLiteral("[D]");
    case LogLevel::info:
        return QStringLiteral("\x1b[38;5;12m[I]\x1b[0m");
    case LogLevel::warning:
        return QStringLiteral("\x1b[38;5;208m[W]\x1b[0m");
    case LogLevel::error:
        return QStringLiteral("\x1b[38;5;196m[E]\x1b[0m");
    case LogLevel::fatal:
        return QStringLiteral("\x1b[38;5;199m[WTF]\x1b[0m");
    }
    return QStringLiteral("[?]");
}

} // namespace panel
