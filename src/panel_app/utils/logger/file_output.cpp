#include "panel_app/utils/logger/file_output.h"

#include <spdlog/details/file_helper.h>

namespace panel {

struct FileOutput::Impl {
    std::unique_ptr<spdlog::details::file_helper> file;
    QString path;
};

FileOutput::FileOutput()
    : m_impl(std::make_unique<Impl>())
{
}

FileOutput::~FileOutput() = default;

std::optional<QString> FileOutput::open(const QString& path)
{
    return switchTo(path);
}

std::optional<QString> FileOutput::switchTo(const QString& path)
{
    auto next = std::make_unique<spdlog::details::file_helper>();
    try {
        next->open(path.toStdString());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    std::unique_ptr<spdlog::details::file_helper> previous = std::move(m_impl->file);
    m_impl->file = std::move(next);
    m_impl->path = path;
    if (previous) {
        previous->flush();
        previous->close();
    }
    return std::nullopt;
}

void FileOutput::write(const QString& text)
{
    if (!m_impl->file)
        return;
    const QByteArray bytes = text.toUtf8() + '\n';
    spdlog::memory_buf_t buffer;
    buffer.append(bytes.constData(), bytes.constData() + bytes.size());
    m_impl->file->write(buffer);
    m_impl->file->flush();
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

QString FileOutput::path() const
{
    return m_impl->path;
}

} // namespace panel
