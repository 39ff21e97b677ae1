#pragma once

#include "panel_app/utils/logger/log_factory.h"

#include <QString>
#include <QTemporaryFile>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>

namespace panel::test {

// The lines of the memory log at `level` whose first line ends with `message`.
inline std::optional<OutputEvent> findLogged(const QString& message, std::optional<LogLevel> level = std::nullopt)
{
    if (!LogFactory::memoryOutput())
        return std::nullopt;
    for (const OutputEvent& event : LogFactory::memoryOutput()->events()) {
        const QString firstLine = event.lines.join(QLatin1Char('\n')).section(QLatin1Char('\n'), 0, 0);
        if (firstLine.endsWith(message) && (!level || event.level == *level))
            return event;
    }
    return std::nullopt;
}

// Whether a logged event of the memory log (message, error and stack) at
// `level` holds `part`.
inline bool loggedContaining(const QString& part, std::optional<LogLevel> level = std::nullopt)
{
    if (!LogFactory::memoryOutput())
        return false;
    for (const OutputEvent& event : LogFactory::memoryOutput()->events()) {
        if (event.lines.join(QLatin1Char('\n')).contains(part) && (!level || event.level == *level))
            return true;
    }
    return false;
}

// What `action` writes to the process's standard output.
inline QString captureStdout(const std::function<void()>& action)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(file.handle(), STDOUT_FILENO);
    action();
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    file.seek(0);
    return QString::fromUtf8(file.readAll());
}

} // namespace panel::test
