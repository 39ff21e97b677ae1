#include "panel_app/modules/io/pack.h"

#include "panel_app/domain/json/arriving_text.h"
#include "panel_app/modules/io/aes_crypt.h"
#include "panel_app/modules/io/pack_archive.h"
#include "panel_app/modules/io/pack_error.h"
#include "panel_app/modules/io/regular_file_read.h"
#include "panel_app/platform/core/build_info.h"
#include "panel_app/utils/logger/logger.h"

#include <QByteArrayView>
#include <QCoroFuture>
#include <QFile>
#include <QFuture>
#include <QPromise>
#include <QSaveFile>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <system_error>
#include <thread>

namespace panel::detail {

namespace {

// One encryption object for the whole process, set up on first use.
const AesCrypt& crypt()
{
    static const AesCrypt instance(QString::fromLatin1(BuildInfo::packPassword()),
        (BuildInfo::appName() + QLatin1Char(' ') + BuildInfo::version()).toUtf8());
    return instance;
}

// What the pool's thread hands back: the pack's bytes, or why there are none.
struct Sealed {
    QByteArray encrypted;
    std::exception_ptr failure;
};

void logCompressFailure(const PackCompressError& error)
{
    Log::warning(QStringLiteral("[ConfigIO] The zip writer failed: %1").arg(error.reason()));
}

QString megabytes(qint64 bytes)
{
    return QString::number(bytes / (1024 * 1024));
}

// Malformed UTF-8 replaced by U+FFFD. Valid text, the rule, is taken as it
// is: a round trip through UTF-16 would cost three times its size.
QByteArray validUtf8(const QByteArray& content)
{
    if (QByteArrayView(content).isValidUtf8())
        return content;
    return QString::fromUtf8(content).toUtf8();
}

} // namespace

void Pack::checkSize(const QByteArray& text)
{
    if (text.size() > maxEntrySize)
        throw PackSizeError(QStringLiteral("The configuration is too large to save (%1 MiB, at most %2 MiB): use smaller images.")
                                .arg(megabytes(text.size()), megabytes(maxEntrySize)));
}

QByteArray Pack::seal(const QByteArray& text)
{
    return crypt().encrypt(PackArchive::create(BuildInfo::packEntryName(), text));
}

void Pack::write(const QByteArray& encrypted, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PackError(QStringLiteral("Can't write `%1`: %2").arg(path, file.errorString()));
    // Flushed before the commit: the commit closes the file, which forgets
    // the system's reason (a full disk would read "Unknown error").
    if (file.write(encrypted) != encrypted.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw PackError(QStringLiteral("Can't write `%1`: %2").arg(path, reason));
    }
    if (!file.commit())
        throw PackError(QStringLiteral("Can't write `%1`: %2").arg(path, file.errorString()));
}

void Pack::pack(const QByteArray& text, const QString& path)
{
    checkSize(text);
    QByteArray encrypted;
    try {
        encrypted = seal(text);
    } catch (const PackCompressError& e) {
        logCompressFailure(e);
        throw;
    }
    write(encrypted, path);
}

QCoro::Task<> Pack::packOffThread(QByteArray text, QString path)
{
    checkSize(text);
    // The pool's thread takes a copy of the text (shared, not copied) and
    // hands back the bytes or its failure, rethrown here.
    auto promise = std::make_shared<QPromise<Sealed>>();
    QFuture<Sealed> sealing = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, text] {
        Sealed sealed;
        try {
            sealed.encrypted = seal(text);
        } catch (...) {
            sealed.failure = std::current_exception();
        }
        promise->addResult(std::move(sealed));
        promise->finish();
    });
    const Sealed sealed = co_await sealing;
    if (sealed.failure) {
        try {
            std::rethrow_exception(sealed.failure);
        } catch (const PackCompressError& e) {
            logCompressFailure(e);
            throw;
        }
    }
    write(sealed.encrypted, path);
}

QByteArray Pack::readFile(const QString& path)
{
    // A FIFO or a device is refused, never waited for.
    QFile file;
    if (const std::optional<QString> refused = RegularFileRead::open(file, path))
        throw PackError(QStringLiteral("Can't read `%1`: %2").arg(path, *refused));
    if (file.size() > maxFileSize)
        throw PackError(QStringLiteral("`%1` is too large for a configuration file (%2 MiB, at most %3 MiB).")
                            .arg(path, megabytes(file.size()), megabytes(maxFileSize)));
    // Read in chunks up to one past the limit: a special file has no size in advance.
    QByteArray encrypted;
    if (!file.isSequential())
        encrypted.reserve(file.size());
    char chunk[64 * 1024];
    qint64 read = 0;
    while ((read = file.read(chunk, sizeof chunk)) > 0) {
        encrypted.append(chunk, read);
        if (encrypted.size() > maxFileSize)
            throw PackError(QStringLiteral("`%1` is too large for a configuration file (at most %2 MiB).").arg(path, megabytes(maxFileSize)));
    }
    if (read < 0)
        throw PackError(QStringLiteral("Can't read `%1`: %2").arg(path, file.errorString()));
    return encrypted;
}

QByteArray Pack::unpack(const QString& path)
{
    return unpackData(readFile(path));
}

void Pack::unpackInto(const QByteArray& encrypted, ArrivingText& text)
{
    if (encrypted.size() > maxFileSize)
        throw PackError(QStringLiteral("The file is too large for a configuration file (%1 MiB, at most %2 MiB).")
                            .arg(megabytes(encrypted.size()), megabytes(maxFileSize)));
    const QByteArray archive = crypt().decrypt(encrypted);
    PackArchive::extractInto(archive, BuildInfo::packEntryName(), maxEntrySize, text);
}

QByteArray Pack::unpackData(const QByteArray& encrypted)
{
    ArrivingText text;
    unpackInto(encrypted, text);
    text.end();
    return validUtf8(text.whole());
}

void Pack::unpackWhileReading(const QString& path, const std::function<void(ArrivingText&)>& read)
{
    unpackDataWhileReading(readFile(path), read);
}

void Pack::unpackDataWhileReading(const QByteArray& encrypted, const std::function<void(ArrivingText&)>& read)
{
    ArrivingText text;
    const auto inflate = [&encrypted, &text] {
        try {
            unpackInto(encrypted, text);
            text.end();
        } catch (...) {
            text.end(std::current_exception());
        }
    };
    // A thread of its own, not one of Qt's pool: the window's thread waits
    // for it, and the pool's may all be busy (or, in a forked process, not
    // there). Where none can be started, the inflation goes first here.
    std::thread inflating;
    try {
        inflating = std::thread(inflate);
    } catch (const std::system_error&) {
        inflate();
    }
    std::exception_ptr readFailure;
    bool again = false;
    try {
        read(text);
    } catch (const ArrivingText::Restart&) {
        again = true;
    } catch (...) {
        readFailure = std::current_exception();
    }
    const std::exception_ptr failure = text.ended();
    if (inflating.joinable())
        inflating.join();
    // What unpack() refuses is refused first, as if the read had waited.
    if (failure)
        std::rethrow_exception(failure);
    if (again || !text.readable()) {
        ArrivingText whole(validUtf8(text.whole()));
        read(whole);
        return;
    }
    if (readFailure)
        std::rethrow_exception(readFailure);
}

} // namespace panel::detail
