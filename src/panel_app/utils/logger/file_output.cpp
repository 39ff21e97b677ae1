#include "panel_app/utils/logger/file_output.h"

#include <QFileInfo>

#include <spdlog/details/file_helper.h>

namespace panel {

struct FileOutput::Impl {
    LogBudget budget;
    std::function<QString()> nextPath;
    std::unique_ptr<spdlog::details::file_helper> file;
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
    auto next = std::make_unique<spdlog::details::file_helper>();
    qint64 size = 0;
    try {
        next->open(path.toStdString());
        size = static_cast<qint64>(next->size());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    std::unique_ptr<spdlog::details::file_helper> previous = std::move(m_impl->file);
    m_impl->file = std::move(next);
    m_impl->size = size;
    {
        std::lock_guard lock(m_pathMutex);
        m_path = path;
    }
    if (previous) {
        previous->flush();
        previous->close();
    }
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
        try {
            m_impl->file->write(buffer);
            m_impl->file->flush();
            m_impl->size += static_cast<qint64>(buffer.size());
        } catch (const std::exception& e) {
            // What a full disk did not take does not count: no new file
            // is started for lines that were never written.
            error = QString::fromUtf8(e.what());
        }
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
    m_impl->file->flush();
    m_impl->file->close();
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
