#include "panel_app/utils/logger/logger.h"

#include "panel_app/platform/console.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/log_printer.h"

#include <spdlog/logger.h>

namespace panel {

namespace {

spdlog::level::level_enum toBackendLevel(LogLevel level)
{
    switch (level) {
    case LogLevel::verbose: return spdlog::level::trace;
    case LogLevel::debug: return spdlog::level::debug;
    case LogLevel::info: return spdlog::level::info;
    case LogLevel::warning: return spdlog::level::warn;
    case LogLevel::error: return spdlog::level::err;
    case LogLevel::fatal: return spdlog::level::critical;
    }
    return spdlog::level::debug;
}

// True while an event is being delivered on this thread: whatever an output
// or a subscriber logs meanwhile goes to the console, never back into the log.
thread_local bool delivering = false;

} // namespace

Logger::Logger(std::shared_ptr<spdlog::logger> backend)
    : m_backend(std::move(backend))
{
}

Logger::~Logger() = default;

void Logger::log(const LogEvent& event)
{
    const QString text = printLogEvent(event, std::chrono::system_clock::now());
    if (delivering) {
        Console::writeLine(text);
        return;
    }
    delivering = true;
    const QByteArray bytes = text.toUtf8();
    m_backend->log(toBackendLevel(event.level), spdlog::string_view_t(bytes.constData(), static_cast<size_t>(bytes.size())));
    delivering = false;
}

void Log::write(const LogEvent& event)
{
    if (Logger* logger = LogFactory::logger())
        logger->log(event);
    else
        Console::writeLine(printLogEvent(event, std::chrono::system_clock::now()));
}

} // namespace panel
