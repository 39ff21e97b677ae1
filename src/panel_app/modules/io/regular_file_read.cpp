/*
 * Opens a path without blocking and checks the opened descriptor with fstat before any content is
 * read. One function reads the whole content within a bound and closes the descriptor itself; the
 * other hands the descriptor to a QFile for the caller to read from. Only the first tells an
 * absent file apart from a refused one.
 */
#include "panel_app/modules/io/regular_file_read.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace panel {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

RegularFileRead refused(const QString& error)
{
    return {.status = RegularFileRead::Status::refused, .bytes = {}, .error = error};
}

} // namespace

RegularFileRead RegularFileRead::of(const QString& path, qint64 maxBytes)
{
    // Opened without waiting: a FIFO with no writer would otherwise hold the
    // caller (the UI thread) for good. What was opened is then examined, not
    // the path, which may change in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int reason = errno;
        // The default result has the status missing, so an absent file carries no error text.
        if (reason == ENOENT)
            return {};
        return refused(QStringLiteral("`%1` can't be opened: %2").arg(path, systemReason(reason)));
    }
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat facts {};
    if (::fstat(fd, &facts) != 0)
        return refused(QStringLiteral("`%1` can't be examined: %2").arg(path, systemReason(errno)));
    if (!S_ISREG(facts.st_mode))
        return refused(QStringLiteral("`%1` is not a regular file").arg(path));
    if (facts.st_size > maxBytes)
        return refused(QStringLiteral("`%1` holds %2 bytes, more than the %3 it may").arg(path).arg(facts.st_size).arg(maxBytes));
    // Read to one byte past the bound: the file may have grown since.
    QByteArray content(static_cast<qsizetype>(facts.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    // The buffer starts one byte larger than the file: an unchanged file of 100 bytes fills 100 of
    // 101, and the next read returns 0 without a resize.
    for (;;) {
        if (filled == content.size()) {
            if (filled > maxBytes)
                return refused(QStringLiteral("`%1` holds more than the %2 bytes it may").arg(path).arg(maxBytes));
            // Doubles up to the cap: 101 full bytes grow to 203, or to 151 under a bound of 150.
            // As filled is at most maxBytes here, the buffer gains at least one byte.
            content.resize(std::min<qint64>(maxBytes + 1, filled * 2 + 1));
        }
        const ssize_t got = ::read(fd, content.data() + filled, static_cast<size_t>(content.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return refused(QStringLiteral("`%1` can't be read: %2").arg(path, systemReason(errno)));
        }
        if (got == 0)
            break;
        filled += got;
    }
    content.truncate(filled);
    return {.status = Status::read, .bytes = std::move(content), .error = {}};
}

std::optional<QString> RegularFileRead::open(QFile& file, const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return systemReason(errno);
    struct stat facts {};
    const bool examined = ::fstat(fd, &facts) == 0;
    // Saved before close() can overwrite errno; used only when fstat failed.
    const int reason = errno;
    if (!examined || !S_ISREG(facts.st_mode)) {
        ::close(fd);
        return examined ? QStringLiteral("not a regular file") : systemReason(reason);
    }
    // With AutoCloseHandle `file` owns the descriptor once the open succeeds; after a failure it
    // is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return std::nullopt;
}

} // namespace panel
