#include "panel_app/utils/logger/log_factory.h"

#include "panel_app/platform/console.h"
#include "panel_app/platform/timings.h"
#include "panel_app/utils/extensions/date_time_extension.h"
#include "panel_app/utils/logger/file_output.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>

#include <mutex>

namespace panel {

namespace {

LogLevel fromBackendLevel(spdlog::level::level_enum level)
{
    switch (level) {
    case spdlog::level::trace: return LogLevel::verbose;
    case spdlog::level::debug: return LogLevel::debug;
    case spdlog::level::info: return LogLevel::info;
    case spdlog::level::warn: return LogLevel::warning;
    case spdlog::level::err: return LogLevel::error;
    case spdlog::level::critical: return LogLevel::fatal;
    default: return LogLevel::debug;
    }
}

// Hands each backend message, already printed, to one of the program's outputs.
class OutputSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit OutputSink(std::function<void(const OutputEvent&)> output)
        : m_output(std::move(output))
    {
    }

protected:
    void sink_it_(const spdlog::details::log_msg& message) override
    {
        m_output(OutputEvent{fromBackendLevel(message.level),
            {QString::fromUtf8(message.payload.data(), static_cast<qsizetype>(message.payload.size()))}});
    }
    void flush_() override {}

private:
    std::function<void(const OutputEvent&)> m_output;
};

struct LogState {
    std::unique_ptr<Logger> logger;
    std::unique_ptr<FileOutput> file;
    std::unique_ptr<NotifiableMemoryOutput> memory;
    std::optional<QString> filePath;
    QString logsDir;
    std::unique_ptr<QObject> timers; // owns the housekeeping timers
};

LogState& state()
{
    static LogState s;
    return s;
}

QString fileNameAt(const QDateTime& time)
{
    return state().logsDir + QLatin1Char('/') + DateTimeExtension::toNoFormatString(time) + QStringLiteral(".log");
}

// A log file named by the present time; when that name is taken (two files
// in one second), the next free second.
QString freshFilePath()
{
    QDateTime time = QDateTime::currentDateTime();
    QString path = fileNameAt(time);
    while (QFileInfo::exists(path) || path == state().filePath) {
        time = time.addSecs(1);
        path = fileNameAt(time);
    }
    return path;
}

void closeNow()
{
    LogState& s = state();
    s.timers.reset();
    if (s.file)
        s.file->close();
    s.logger.reset();
    s.memory.reset();
    s.file.reset();
}

void scheduleChecks()
{
    LogState& s = state();
    s.timers = std::make_unique<QObject>();
    const Timings& timings = Timings::current();
    QTimer::singleShot(timings.logCheckFirst, s.timers.get(), [] { LogFactory::check(); });
    auto* daily = new QTimer(s.timers.get());
    daily->setInterval(timings.logCheckPeriod);
    QObject::connect(daily, &QTimer::timeout, [] { LogFactory::check(); });
    daily->start();
}

} // namespace

void LogFactory::init(const QString& storagePath)
{
    closeNow();
    LogState& s = state();
    s.logsDir = storagePath + QStringLiteral("/logs");
    s.filePath.reset();
    s.memory = std::make_unique<NotifiableMemoryOutput>(200);

    std::optional<QString> fileError;
    auto file = std::make_unique<FileOutput>();
    const QString path = freshFilePath();
    if (!QDir().mkpath(s.logsDir))
        fileError = QStringLiteral("cannot create the folder");
    else
        fileError = file->open(path);
    if (!fileError) {
        s.file = std::move(file);
        s.filePath = path;
    }

    std::vector<spdlog::sink_ptr> sinks;
    if (s.file) {
        sinks.push_back(std::make_shared<OutputSink>([](const OutputEvent& event) {
            if (state().file)
                state().file->write(event.lines.join(QLatin1Char('\n')));
        }));
    }
    sinks.push_back(std::make_shared<OutputSink>([](const OutputEvent& event) {
        if (state().memory)
            state().memory->output(event);
    }));
    for (auto& sink : sinks)
        sink->set_pattern("%v");

    auto backend = std::make_shared<spdlog::logger>("panel", sinks.begin(), sinks.end());
    backend->set_level(spdlog::level::trace);
    // An output that fails reports it on the console, never into the log itself.
    backend->set_error_handler([](const std::string& message) {
        Console::writeLine(QStringLiteral("Log output failed: ") + QString::fromStdString(message));
    });
    s.logger = std::make_unique<Logger>(std::move(backend));

    if (fileError) {
        s.logger->warning(QStringLiteral("Log files are off: cannot write `%1`: %2").arg(path, *fileError));
    }
    scheduleChecks();
}

QCoro::Task<> LogFactory::destroy()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    closeNow();
}

Logger* LogFactory::logger()
{
    return state().logger.get();
}

NotifiableMemoryOutput* LogFactory::memoryOutput()
{
    return state().memory.get();
}

std::optional<QString> LogFactory::logFilePath()
{
    return state().filePath;
}

std::optional<QString> LogFactory::logsDirPath()
{
    if (state().logsDir.isEmpty())
        return std::nullopt;
    return state().logsDir;
}

void LogFactory::startNewFile()
{
    LogState& s = state();
    if (!s.logger || !s.file)
        return;
    const QString path = freshFilePath();
    if (const auto error = s.file->switchTo(path)) {
        s.logger->warning(QStringLiteral("Cannot start the new log file `%1`: %2").arg(path, *error));
        return;
    }
    s.filePath = path;
}

void LogFactory::check()
{
    LogState& s = state();
    if (!s.logger)
        return;
    if (s.file && s.filePath && QFileInfo(*s.filePath).size() > maxFileSize)
        startNewFile();

    const QDir dir(s.logsDir);
    if (!dir.exists())
        return;
    const QDateTime limit = QDateTime::currentDateTime().addDays(-keepDays);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (!entry.fileName().endsWith(QLatin1String(".log")) || entry.lastModified() >= limit)
            continue;
        // The file being written is never deleted, however old its time stamp.
        if (s.filePath && entry.absoluteFilePath() == QFileInfo(*s.filePath).absoluteFilePath())
            continue;
        QFile::remove(entry.absoluteFilePath());
    }
}

} // namespace panel
