/*
 * Turns a folder tree into a zip file. The tree is walked into a sorted list of entries; an empty
 * list goes to a writer of its own, otherwise each entry is queued in libzip, which reads and
 * compresses the contents only when the archive is closed. Errors travel back as texts, with none
 * meaning success. An early return lets the handle's owner discard what was queued, so the target
 * is touched only by a successful close.
 */
#include "panel_app/modules/io/folder_archive.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace panel {

namespace {

struct Entry {
    QString relativePath;
    QFileInfo info;
};

// Discarding drops the handle with the changes queued in it and writes nothing.
struct ArchiveDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDiscard>;

// The Unix mode as zip keeps it in the upper half of the external attributes.
zip_uint32_t unixAttributes(const QFileInfo& info)
{
    struct Bit {
        QFileDevice::Permission permission;
        zip_uint32_t mode;
    };
    static constexpr Bit bits[] = {
        {QFileDevice::ReadOwner, 0400},
        {QFileDevice::WriteOwner, 0200},
        {QFileDevice::ExeOwner, 0100},
        {QFileDevice::ReadGroup, 040},
        {QFileDevice::WriteGroup, 020},
        {QFileDevice::ExeGroup, 010},
        {QFileDevice::ReadOther, 04},
        {QFileDevice::WriteOther, 02},
        {QFileDevice::ExeOther, 01},
    };
    // The file type bits come first, the permissions are added to them. A regular file with
    // rw-r--r-- gives 0100000 + 0644 = 0100644, which is 0x81A4 and leaves the function as
    // 0x81A40000.
    zip_uint32_t mode = info.isDir() ? 0040000 : 0100000;
    const QFileDevice::Permissions permissions = info.permissions();
    for (const Bit& bit : bits) {
        if (permissions.testFlag(bit.permission))
            mode |= bit.mode;
    }
    return mode << 16;
}

QString zipError(zip_t* archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

// Every file and sub-folder under `folder`, by relative path, links left out.
std::vector<Entry> entriesOf(const QString& folder)
{
    const QDir root(folder);
    std::vector<Entry> entries;
    // Hidden brings in the dot files; System also lists special files and broken links, which the
    // check below drops. Linked folders are not entered, as FollowSymlinks is not asked for.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // The link test can't be left to the other two: isDir() and isFile() answer for the link's
        // target. What is neither folder nor file, such as a pipe or a socket, has no content to
        // archive.
        if (info.isSymLink() || (!info.isDir() && !info.isFile()))
            continue;
        entries.push_back({root.relativeFilePath(info.filePath()), info});
    }
    // The iterator promises no order. Sorting makes the archive's order repeatable and puts a
    // folder before what it holds: `a` is a prefix of `a/b.txt` and so compares lower.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.relativePath < b.relativePath; });
    return entries;
}

std::optional<QString> writeEmpty(const QString& archivePath)
{
    // The bytes go to a temporary file that commit() renames into place. A failed open or a short
    // write stops the chain before the commit, so an older archive stays.
    QSaveFile file(archivePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(FolderArchive::emptyArchive()) != FolderArchive::emptyArchive().size() || !file.commit())
        return QStringLiteral("cannot write `%1`: %2").arg(archivePath, file.errorString());
    return std::nullopt;
}

// Queues one entry with its time and mode. A failure leaves the archive half described, so the
// caller must give up the whole archive and not go on with the next entry.
std::optional<QString> addEntry(zip_t* archive, const Entry& entry)
{
    zip_int64_t index = -1;
    if (entry.info.isDir()) {
        const QByteArray name = (entry.relativePath + QLatin1Char('/')).toUtf8();
        index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
    } else {
        // The path on disk takes the file system's encoding, while the name inside the archive is
        // UTF-8.
        const QByteArray path = QFile::encodeName(entry.info.filePath());
        // The length read now: a log file that grows meanwhile is taken as it was.
        const zip_int64_t length = std::max<qint64>(entry.info.size(), 0);
        // A file of 500 bytes is limited to 500; for an empty one -1 is passed, which libzip takes
        // as "up to the end of the file".
        zip_source_t* source = zip_source_file(archive, path.constData(), 0, length == 0 ? -1 : length);
        if (!source)
            return QStringLiteral("cannot read `%1`: %2").arg(entry.info.filePath(), zipError(archive));
        const QByteArray name = entry.relativePath.toUtf8();
        index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
        // Only a successful add hands the source over to the archive. After a failed one it is
        // still ours and would leak if not freed here.
        if (index < 0) {
            zip_source_free(source);
            return QStringLiteral("cannot add `%1`: %2").arg(entry.relativePath, zipError(archive));
        }
        if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0)
            return QStringLiteral("cannot compress `%1`: %2").arg(entry.relativePath, zipError(archive));
    }
    if (index < 0)
        return QStringLiteral("cannot add `%1`: %2").arg(entry.relativePath, zipError(archive));
    const auto at = static_cast<zip_uint64_t>(index);
    const time_t modified = static_cast<time_t>(entry.info.lastModified().toSecsSinceEpoch());
    // The Unix mark tells an unpacking program how to read the attributes; without it the mode
    // bits would have no agreed meaning.
    if (zip_file_set_mtime(archive, at, modified, 0) != 0
        || zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, unixAttributes(entry.info)) != 0)
        return QStringLiteral("cannot describe `%1`: %2").arg(entry.relativePath, zipError(archive));
    return std::nullopt;
}

} // namespace

QByteArray FolderArchive::emptyArchive()
{
    // The end-of-central-directory record alone: its signature and 18 zero bytes.
    QByteArray bytes(22, '\0');
    bytes[0] = 'P';
    bytes[1] = 'K';
    bytes[2] = '\x05';
    bytes[3] = '\x06';
    return bytes;
}

std::optional<QString> FolderArchive::write(const QString& folder, const QString& archivePath)
{
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("`%1` is no folder").arg(folder);
    // Needed before either writer runs, since neither libzip nor QSaveFile creates missing
    // folders.
    if (!QDir().mkpath(QFileInfo(archivePath).absolutePath()))
        return QStringLiteral("cannot create the folder of `%1`").arg(archivePath);

    const std::vector<Entry> entries = entriesOf(folder);
    if (entries.empty())
        return writeEmpty(archivePath);

    // libzip writes into a temporary file beside the target and renames it
    // over the target only when the whole archive is written.
    int code = 0;
    const QByteArray target = QFile::encodeName(archivePath);
    // ZIP_TRUNCATE starts from no entries even when a file exists, so entries of an older archive
    // are not carried over.
    Archive archive(zip_open(target.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    // With no handle to ask, the reason has to be built from the bare code; the text is copied
    // before zip_error_fini() frees it.
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return QStringLiteral("cannot write `%1`: %2").arg(archivePath, text);
    }
    for (const Entry& entry : entries) {
        if (const std::optional<QString> error = addEntry(archive.get(), entry))
            return error;
    }
    // The files are read here, so one that vanished or became unreadable since the walk fails at
    // this point. A failed close keeps the handle valid, for its error text and the discard; a
    // successful one frees it, hence the release below.
    if (zip_close(archive.get()) != 0)
        return QStringLiteral("cannot write `%1`: %2").arg(archivePath, zipError(archive.get()));
    archive.release(); // closed: nothing left to discard
    return std::nullopt;
}

} // namespace panel
