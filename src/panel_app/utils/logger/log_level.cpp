#include "panel_app/utils/logger/log_level.h"

namespace panel {

namespace {
struct LevelStyle {
    const char* label;
    int colorCode; // -1: no colour
};

LevelStyle styleOf(LogLevel level)
{
    switch (level) {
    case LogLevel::verbose: return {"[V]", 244};
    case LogLevel::debug: return {"[D]", -1};
    case LogLevel::info: return {"[I]", 12};
    case LogLevel::warning: return {"[W]", 208};
    case LogLevel::error: return {"[E]", 196};
    case LogLevel::fatal: return {"[WTF]", 199};
    }
    return {"[?]", -1};
}
} // namespace

QString coloredLevelLabel(LogLevel level)
{
    const LevelStyle style = styleOf(level);
    const QString label = QString::fromLatin1(style.label);
    if (style.colorCode < 0)
        return label;
    return QStringLiteral("\x1b[38;5;%1m%2\x1b[0m").arg(style.colorCode).arg(label);
}

} // namespace panel
