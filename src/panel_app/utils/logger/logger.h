#pragma once

#include "panel_app/utils/logger/log_level.h"

#include <memory>

namespace spdlog {
class logger;
}

namespace panel {

struct LogDetails {
    std::optional<QString> error;
    std::optional<QString> stackTrace;
};

// The program's logger: every event is printed once and handed to the file
// output, then to the memory output (which echoes it on the console).
class Logger {
public:
    explicit Logger(std::shared_ptr<spdlog::logger> backend);
    ~Logger();

    void log(const LogEvent& event);

    void verbose(const QString& message, LogDetails details = {}) { log({LogLevel::verbose, message, details.error, details.stackTrace}); }
    void debug(const QString& message, LogDetails details = {}) { log({LogLevel::debug, message, details.error, details.stackTrace}); }
    void info(const QString& message, LogDetails details = {}) { log({LogLevel::info, message, details.error, details.stackTrace}); }
    void warning(const QString& message, LogDetails details = {}) { log({LogLevel::warning, message, details.error, details.stackTrace}); }
    void error(const QString& message, LogDetails details = {}) { log({LogLevel::error, message, details.error, details.stackTrace}); }
    void fatal(const QString& message, LogDetails details = {}) { log({LogLevel::fatal, message, details.error, details.stackTrace}); }

private:
    std::shared_ptr<spdlog::logger> m_backend;
};

// Logs through the global logger; before it exists (and after it is closed)
// the printed line goes to the console.
namespace Log {
void write(const LogEvent& event);
inline void verbose(const QString& message, LogDetails details = {}) { write({LogLevel::verbose, message, details.error, details.stackTrace}); }
inline void debug(const QString& message, LogDetails details = {}) { write({LogLevel::debug, message, details.error, details.stackTrace}); }
inline void info(const QString& message, LogDetails details = {}) { write({LogLevel::info, message, details.error, details.stackTrace}); }
inline void warning(const QString& message, LogDetails details = {}) { write({LogLevel::warning, message, details.error, details.stackTrace}); }
inline void error(const QString& message, LogDetails details = {}) { write({LogLevel::error, message, details.error, details.stackTrace}); }
} // namespace Log

} // namespace panel
