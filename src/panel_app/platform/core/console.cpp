/*
 * Writes bytes to standard output under one process-wide lock and flushes after each write, so
 * lines from several threads don't mix.
 */
#include "panel_app/platform/core/console.h"

#include <QByteArray>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace panel::Console {

namespace {
std::mutex& consoleMutex()
{
    static std::mutex m;
    return m;
}
} // namespace

std::optional<QString> writeRaw(const QByteArray& bytes)
{
    std::lock_guard lock(consoleMutex());
    // Cleared so that an earlier call's error isn't reported; if a failed write sets none, EIO is
    // used.
    errno = 0;
    const std::size_t written = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    if (std::fflush(stdout) == 0 && written == static_cast<std::size_t>(bytes.size()))
        return std::nullopt;
    const int error = errno;
    return QString::fromLocal8Bit(std::strerror(error != 0 ? error : EIO));
}

std::optional<QString> writeLine(const QString& text)
{
    return writeRaw(text.toUtf8() + '\n');
}

} // namespace panel::Console
