/*
 * Packs one named text into a zip held in memory and takes it out again, with libzip working on
 * memory sources instead of files. Packing queues the content, closes the archive to have it
 * written, then reads the result back from the source. Unpacking checks the announced number of
 * entries before libzip opens the archive, finds the entry by name and inflates it in chunks into
 * a text that another thread may be reading meanwhile. Failures leave as exceptions, and the
 * owning handles clean up on the way out.
 */
#include "panel_app/modules/io/pack_archive.h"

#include "panel_app/domain/json/arriving_text.h"
#include "panel_app/modules/io/pack_error.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace panel::detail::PackArchive {

namespace {

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString zipErrorText(zip_error_t* error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

// Sources are reference counted: this gives back one reference, and the source goes away with the
// last.
struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

struct ArchiveDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDiscard>;

// The result of closing is lost here, so this serves the failure paths; a complete read closes the
// file by hand to see it.
struct FileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Goes from the last byte to the first, as the last is the most significant: 34 12 (hex) becomes
// 0x12, then 0x1234. The caller must have checked that all `size` bytes lie within `bytes`.
quint64 littleEndian(const QByteArray& bytes, qsizetype at, int size)
{
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
}

// Positions may be negative, as callers get them by subtraction; the range is checked before
// sliced(), which requires it.
bool signatureAt(const QByteArray& bytes, qsizetype at, QByteArrayView signature)
{
    return at >= 0 && at + signature.size() <= bytes.size() && QByteArrayView(bytes).sliced(at, signature.size()) == signature;
}

// The most entries that a directory of the archive announces: the zip
// reader may take any end record within the last 64 KiB (behind a comment),
// and the zip64 record that one points to, so every one of them counts. A
// count of 0xFFFF in an end record stands for its zip64 record's, when it
// has one.
quint64 announcedEntries(const QByteArray& bytes)
{
    constexpr qsizetype endRecordSize = 22;
    constexpr qsizetype locatorSize = 20;
    constexpr qsizetype zip64RecordSize = 56;
    constexpr qsizetype longestComment = 0xFFFF;
    constexpr quint64 inZip64Record = 0xFFFF;
    quint64 most = 0;
    // For 100000 bytes the search runs from 99978 down to 34443. With fewer than 22 bytes the
    // start is negative, the loop doesn't run and the count is 0.
    const qsizetype lowest = std::max<qsizetype>(0, bytes.size() - endRecordSize - longestComment);
    for (qsizetype at = bytes.size() - endRecordSize; at >= lowest; --at) {
        if (!signatureAt(bytes, at, "PK\x05\x06"))
            continue;
        const quint64 onDisk = littleEndian(bytes, at + 8, 2);
        const quint64 total = littleEndian(bytes, at + 10, 2);
        std::optional<qsizetype> zip64;
        // The zip64 locator, when there is one, stands directly before the end record and holds
        // the position of the zip64 record.
        const qsizetype locator = at - locatorSize;
        if (signatureAt(bytes, locator, "PK\x06\x07")) {
            const quint64 record = littleEndian(bytes, locator + 8, 8);
            // The size test comes first, or the subtraction could go negative and turn into a huge
            // unsigned number. The position is compared unsigned, so an absurd one is refused
            // before it is cast to a signed type.
            if (bytes.size() >= zip64RecordSize && record <= static_cast<quint64>(bytes.size() - zip64RecordSize)
                && signatureAt(bytes, static_cast<qsizetype>(record), "PK\x06\x06"))
                zip64 = static_cast<qsizetype>(record);
        }
        // 0xFFFF is skipped only when a zip64 record was found; otherwise it counts as 65535
        // entries.
        for (const quint64 count : {onDisk, total}) {
            if (count != inZip64Record || !zip64)
                most = std::max(most, count);
        }
        // Both 8-byte counts, at 24 and 32, end within the 56 bytes checked above.
        if (zip64)
            most = std::max({most, littleEndian(bytes, *zip64 + 24, 8), littleEndian(bytes, *zip64 + 32, 8)});
    }
    return most;
}

// Logs nothing: an archive may be made off the window's thread, where the
// log is not written; its caller logs the reason.
[[noreturn]] void failCompress(const QString& reason)
{
    throw PackCompressError(reason);
}

} // namespace

QByteArray create(const QString& entryName, const QByteArray& content)
{
    zip_error_t error;
    zip_error_init(&error);
    // The archive is written into this memory source; it outlives the archive handle.
    Source target(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!target)
        failCompress(zipErrorText(&error));
    // On success the archive owns the one reference that `target` also gives back, so nothing may
    // throw between here and zip_source_keep(). On failure the reference stays with `target`
    // alone.
    Archive archive(zip_open_from_source(target.get(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!archive) {
        const QString reason = zipErrorText(&error);
        zip_error_fini(&error);
        failCompress(reason);
    }
    zip_error_fini(&error);
    // The archive took our reference; keep one of our own to read the result.
    zip_source_keep(target.get());

    // With the last argument 0 the content is neither copied nor freed by libzip: it must stay
    // alive and unchanged until zip_close() has read it.
    zip_source_t* entry = zip_source_buffer(archive.get(), content.constData(), static_cast<zip_uint64_t>(content.size()), 0);
    if (!entry)
        failCompress(zipErrorText(zip_get_error(archive.get())));
    const QByteArray name = entryName.toUtf8();
    const zip_int64_t index = zip_file_add(archive.get(), name.constData(), entry, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // A failed add leaves the source with us; after a successful one the archive frees it.
        zip_source_free(entry);
        failCompress(zipErrorText(zip_get_error(archive.get())));
    }
    if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) != 0)
        failCompress(zipErrorText(zip_get_error(archive.get())));
    // Compression and writing into `target` happen here. After a failure the handle still exists,
    // so its error can be read and the owner discards it.
    if (zip_close(archive.get()) != 0)
        failCompress(zipErrorText(zip_get_error(archive.get())));
    archive.release(); // closed

    zip_stat_t stat;
    // The size is known only now that the archive is written, and the source has to be opened
    // before it can be read.
    if (zip_source_stat(target.get(), &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(target.get()) != 0)
        failCompress(zipErrorText(zip_source_error(target.get())));
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(target.get(), bytes.data(), stat.size);
    zip_source_close(target.get());
    // A short read counts as a failure, so no cut-off archive is handed on for encryption.
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size || bytes.isEmpty())
        failCompress(QStringLiteral("no archive written"));
    return bytes;
}

// Fills `text` but doesn't end it, on success or on an exception: the caller does, and can pass
// the failure on to a reader that is waiting for more.
void extractInto(const QByteArray& archiveBytes, const QString& entryName, qint64 maxSize, ArrivingText& text)
{
    const auto damaged = [](const QString& reason) { return PackError(QStringLiteral("The configuration archive is damaged (%1).").arg(reason)); };
    // libzip reads no bytes as an empty archive; a pack always holds one.
    if (archiveBytes.isEmpty())
        throw PackError(QStringLiteral("The decrypted file is not a zip archive."));
    // Checked before the archive is opened, so that libzip isn't set to work through an outsized
    // directory.
    if (const quint64 entries = announcedEntries(archiveBytes); entries > static_cast<quint64>(maxEntries))
        throw PackError(QStringLiteral("The configuration archive holds %1 entries, more than the %2 a pack may hold.").arg(entries).arg(maxEntries));
    zip_error_t error;
    zip_error_init(&error);
    // The source reads straight from `archiveBytes`, which therefore has to outlive the archive.
    Source source(zip_source_buffer_create(archiveBytes.constData(), static_cast<zip_uint64_t>(archiveBytes.size()), 0, &error));
    if (!source)
        throw damaged(zipErrorText(&error));
    Archive archive(zip_open_from_source(source.get(), ZIP_RDONLY, &error));
    if (!archive) {
        // The code is taken out before zip_error_fini(); the text for it is made afresh
        // afterwards.
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        if (code == ZIP_ER_NOZIP)
            throw PackError(QStringLiteral("The decrypted file is not a zip archive."));
        throw damaged(zipErrorText(code));
    }
    zip_error_fini(&error);
    zip_source_keep(source.get()); // the archive took our reference

    const QByteArray wanted = entryName.toUtf8();
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    zip_int64_t found = -1;
    // Stops at the first match, so of several entries with the wanted name the first counts. Names
    // are compared byte for byte as stored.
    for (zip_int64_t i = 0; i < count && found < 0; ++i) {
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (name && wanted == name)
            found = i;
    }
    if (found < 0)
        throw PackError(QStringLiteral("The archive holds no configuration entry."));

    const auto tooLarge = [maxSize] { return PackError(QStringLiteral("The configuration is larger than %1 MiB.").arg(maxSize / (1024 * 1024))); };
    zip_stat_t stat;
    // Refuses an entry that admits to being too large before anything is inflated. When no size is
    // stated, the loop below still keeps the limit.
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(found), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
        && stat.size > static_cast<zip_uint64_t>(maxSize))
        throw tooLarge();

    std::unique_ptr<zip_file_t, FileClose> file(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(found), 0));
    if (!file)
        throw damaged(zipErrorText(zip_get_error(archive.get())));
    // The stored size may lie: read in chunks and stop one byte past the
    // limit. Within the room reserved for the size stated, the content stays
    // where its reader reads it; past it, the content moves.
    text.reserve(static_cast<qsizetype>(std::min<zip_uint64_t>(stat.valid & ZIP_STAT_SIZE ? stat.size : 0, maxSize)));
    QByteArray& content = text.text();
    constexpr qsizetype chunk = 256 * 1024;
    for (;;) {
        const qsizetype at = content.size();
        // At least 1, since `at` is at most maxSize here: with maxSize bytes in, one more is asked
        // for, which tells a text of exactly the limit from a longer one.
        const qsizetype want = std::min<qsizetype>(chunk, maxSize + 1 - at);
        const qsizetype room = text.room();
        zip_int64_t read = 0;
        if (room > 0) {
            // Grown for the read, then cut back to what came, so neither a short read nor a failed
            // one leaves unfilled bytes at the end.
            content.resize(at + std::min(want, room));
            read = zip_fread(file.get(), content.data() + at, static_cast<zip_uint64_t>(content.size() - at));
            content.resize(at + std::max<zip_int64_t>(read, 0));
        } else {
            // The room is full: whether anything comes past it.
            QByteArray more(want, Qt::Uninitialized);
            // Read into a buffer of its own, so that at the usual end, with 0 bytes, the content
            // needn't move. moving() comes before the append, which may reallocate the memory
            // under a reader.
            read = zip_fread(file.get(), more.data(), static_cast<zip_uint64_t>(want));
            if (read > 0 && read <= maxSize - at) {
                text.moving();
                content.append(more.constData(), static_cast<qsizetype>(read));
            } else if (read > 0) {
                throw tooLarge();
            }
        }
        if (read < 0)
            throw damaged(zipErrorText(zip_file_get_error(file.get())));
        if (content.size() > maxSize)
            throw tooLarge();
        if (read == 0)
            break;
        // Reached only after the error and limit checks, so a reader is never told of bytes that
        // are then refused for their size.
        text.arrived();
    }
    // release() keeps the deleter from closing a second time. The whole text has been announced by
    // now, so a reader can't take it as good until it knows how the text ended.
    if (zip_fclose(file.release()) != 0)
        throw damaged(QStringLiteral("checksum mismatch"));
}

// The same extraction for a caller that wants the text in one piece; it is ended before it is
// taken as a whole.
QByteArray extract(const QByteArray& archiveBytes, const QString& entryName, qint64 maxSize)
{
    ArrivingText text;
    extractInto(archiveBytes, entryName, maxSize, text);
    text.end();
    return text.whole();
}

} // namespace panel::detail::PackArchive
