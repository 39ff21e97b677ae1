#include "panel_app/utils/logger/file_output.h"

#include <QFileInfo>

#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>

namespace panel {

namespace {

// A log file as spdlog appends to it. The lines come printed, with their
// line breaks: the sink writes each batch as it stands. spdlog's logger
// hands a failing write to its error handler instead of its caller, so the
// handler keeps the reason for write() to report.
struct AppendedFile {
    explicit AppendedFile(const QString& path)
        : logger("file", std::make_shared<spdlog::sinks::basic_file_sink_st>(path.toStdString()))
    {
        logger.set_formatter(std::make_unique<spdlog::pattern_formatter>("%v", spdlog::pattern_time_type::local, std::string()));
        logger.set_level(spdlog::level::trace);
        logger.flush_on(spdlog::level::off);
        logger.set_error_handler([this](const std::string& message) { failure = QString::fromStdString(message); });
    }

    // Writes and flushes `text`; the reason on failure.
    std::optional<QString> append(const spdlog::memory_buf_t& text)
    {
        failure.reset();
        logger.log(spdlog::level::info, spdlog::string_view_t(text.data(), text.size()));
        if (!failure)
            logger.flush();
        return failure;
    }

    spdlog::logger logger;
    std::optional<QString> failure;
};

} // namespace

struct FileOutput::Impl {
    LogBudget budget;
    std::function<QString()> nextPath;
    std::unique_ptr<AppendedFile> file;
    qint64 size = 0;             // of the current file, as written
    spdlog::memory_buf_t buffer; // kept for its room
};

FileOutput::FileOutput(LogBudget budget, std::function<QString()> nextPath)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->budget = budget;
    m_impl->nextPath = std::move(nextPath);
}

FileOutput::~FileOutput() = default;

std::optional<QString> FileOutput::open(const QString& path)
{
    return switchTo(path);
}

std::optional<QString> FileOutput::switchTo(const QString& path)
{
    std::unique_ptr<AppendedFile> next;
    try {
        next = std::make_unique<AppendedFile>(path);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    const qint64 size = QFileInfo(path).size();
    std::unique_ptr<AppendedFile> previous = std::move(m_impl->file);
    m_impl->file = std::move(next);
    m_impl->size = size;
    {
        std::lock_guard lock(m_pathMutex);
        m_path = path;
    }
    if (previous)
        previous->logger.flush();
    m_impl->budget.makeRoomBeside(QFileInfo(path).absolutePath(), path);
    return std::nullopt;
}

std::optional<QString> FileOutput::write(const QByteArray& text, const std::vector<qsizetype>& lineEnds)
{
    if (!m_impl->file)
        return std::nullopt;
    std::optional<QString> error;
    spdlog::memory_buf_t& buffer = m_impl->buffer;
    buffer.clear();
    const auto writeBuffer = [&] {
        if (buffer.size() == 0)
            return;
        // What a full disk did not take does not count: no new file is
        // started for lines that were never written.
        if (auto failed = m_impl->file->append(buffer))
            error = std::move(failed);
        else
            m_impl->size += static_cast<qint64>(buffer.size());
        buffer.clear();
    };
    bool switchFailed = false;
    qsizetype start = 0;
    for (const qsizetype end : lineEnds) {
        if (!switchFailed && m_impl->size + static_cast<qint64>(buffer.size()) > m_impl->budget.fileBytes && m_impl->nextPath) {
            writeBuffer();
            // Where no new file can be opened the old one goes on.
            if (const auto failed = switchTo(m_impl->nextPath())) {
                error = QStringLiteral("Cannot start a new log file: ") + *failed;
                switchFailed = true;
            }
        }
        buffer.append(text.constData() + start, text.constData() + end);
        start = end;
    }
    writeBuffer();
    return error;
}

void FileOutput::close()
{
    if (!m_impl->file)
        return;
    m_impl->file->logger.flush();
    m_impl->file.reset();
}

bool FileOutput::isOpen() const
{
    return m_impl->file != nullptr;
}

const LogBudget& FileOutput::budget() const
{
    return m_impl->budget;
}

QString FileOutput::path() const
{
    std::lock_guard lock(m_pathMutex);
    return m_path;
}

} // namespace panel
