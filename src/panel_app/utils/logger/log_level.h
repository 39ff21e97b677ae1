#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace panel {

enum class LogLevel { verbose, debug, info, warning, error, fatal };

// The level's label as it appears in every output, with its ANSI 256-colour
// escape codes; debug has none.
QString coloredLevelLabel(LogLevel level);

// One call of the logger.
struct LogEvent {
    LogLevel level = LogLevel::debug;
    QString message;
    std::optional<QString> error;
    std::optional<QString> stackTrace;
};

// What the outputs receive of one log event: the printed lines (always one
// here, which may itself hold line breaks).
struct OutputEvent {
    LogLevel level = LogLevel::debug;
    QStringList lines;
};

} // namespace panel
