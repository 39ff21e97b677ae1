#pragma once

#include "panel_app/utils/logger/log_level.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace panel {

class NotifiableMemoryOutput;

struct LogDetails {
    std::optional<QString> error;
    std::optional<QString> stackTrace;
};

// The program's logger, safe to call from any thread. Every event is
// printed once on the calling thread, then queued for the writer thread
// (file output, then console) and for the memory output, which gets it on
// the UI thread, in the same order as the file.
//
// A line logged on the UI thread leaves that thread's current work alone:
// the writer is woken once the event loop turns (or at once when many lines
// wait), so a press's bytes leave before any of its lines is written.
class Logger {
public:
    using BatchOutput = std::function<void(const std::vector<QString>& batch)>;

    // `write` runs on the writer thread with each batch of printed texts.
    Logger(BatchOutput write, NotifiableMemoryOutput* memory);
    // Delivers and writes everything still queued.
    ~Logger();

    // The text of a line logged later, made when it is logged.
    using LaterMessage = std::function<QString()>;

    void log(const LogEvent& event);
    // For a path whose own turn of the event loop does nothing but its work
    // (a press, until its bytes are on the wire): the line is kept, with
    // its time, and its text made and logged a millisecond later, once the
    // loop has handled the input that came meanwhile. `message` makes the
    // text from what it holds (copies taken at the call, so the text is
    // the one the call would have made). A line logged meanwhile on the UI
    // thread, or a flush, logs the kept ones first: the log's order stays
    // the order of the calls. Off the UI thread, or without an event loop,
    // it is logged at once.
    void logLater(LogLevel level, LaterMessage message);
    // Writes every line queued so far (and, on the UI thread, hands the
    // memory output its events) before returning.
    void flush();
    // The same on a dying process: bounded waits, no memory output.
    void flushBounded(std::chrono::milliseconds limit);
    // Writes what is queued, then runs `work` before the next line is written.
    void drainThen(const std::function<void()>& work);

    void verbose(const QString& message, LogDetails details = {}) { log({LogLevel::verbose, message, details.error, details.stackTrace}); }
    void debug(const QString& message, LogDetails details = {}) { log({LogLevel::debug, message, details.error, details.stackTrace}); }
    void info(const QString& message, LogDetails details = {}) { log({LogLevel::info, message, details.error, details.stackTrace}); }
    void warning(const QString& message, LogDetails details = {}) { log({LogLevel::warning, message, details.error, details.stackTrace}); }
    void error(const QString& message, LogDetails details = {}) { log({LogLevel::error, message, details.error, details.stackTrace}); }
    void fatal(const QString& message, LogDetails details = {}) { log({LogLevel::fatal, message, details.error, details.stackTrace}); }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Logs through the global logger; before it exists (and after it is closed)
// the printed line goes to the console.
namespace Log {
void write(const LogEvent& event);
inline void verbose(const QString& message, LogDetails details = {})
{
    write({LogLevel::verbose, message, details.error, details.stackTrace});
}
inline void debug(const QString& message, LogDetails details = {})
{
    write({LogLevel::debug, message, details.error, details.stackTrace});
}
inline void info(const QString& message, LogDetails details = {})
{
    write({LogLevel::info, message, details.error, details.stackTrace});
}
inline void warning(const QString& message, LogDetails details = {})
{
    write({LogLevel::warning, message, details.error, details.stackTrace});
}
inline void error(const QString& message, LogDetails details = {})
{
    write({LogLevel::error, message, details.error, details.stackTrace});
}
// As Logger::logLater.
void writeLater(LogLevel level, Logger::LaterMessage message);
inline void infoLater(Logger::LaterMessage message)
{
    writeLater(LogLevel::info, std::move(message));
}
inline void warningLater(Logger::LaterMessage message)
{
    writeLater(LogLevel::warning, std::move(message));
}
// Log messages quote the values they name in back-quotes.
inline QString quoted(const QString& text)
{
    return QLatin1Char('`') + text + QLatin1Char('`');
}
} // namespace Log

} // namespace panel
