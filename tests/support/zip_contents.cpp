/*
 * Reads a zip archive back through libzip into plain entries, so that tests can check names,
 * contents and attributes without a handle of their own.
 */
#include "support/zip_contents.h"

#include <QFile>

#include <zip.h>

namespace panel::test {

std::optional<std::vector<ZipEntry>> zipContents(const QString& path)
{
    int code = 0;
    // ZIP_CHECKCONS makes libzip refuse an archive whose structures disagree, which then gives
    // none, as a file that can't be opened does.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        return std::nullopt;
    std::vector<ZipEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, 0, &stat) != 0)
            continue;
        ZipEntry entry;
        entry.name = QString::fromUtf8(stat.name);
        entry.compression = stat.comp_method;
        entry.modified = stat.mtime;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, index, 0, &system, &attributes);
        entry.system = system;
        // The upper 16 bits hold the mode: 0x81A40000 gives 0x81A4, octal 100644, a regular file
        // with rw-r--r--.
        entry.unixMode = attributes >> 16;
        if (zip_file_t* file = zip_fopen_index(archive, index, 0)) {
            QByteArray content(static_cast<qsizetype>(stat.size), '\0');
            const zip_int64_t read = zip_fread(file, content.data(), stat.size);
            // Fewer bytes read shorten the content and a failed read empties it, so no zero
            // padding passes for data.
            content.resize(read < 0 ? 0 : static_cast<qsizetype>(read));
            entry.content = content;
            zip_fclose(file);
        }
        entries.push_back(entry);
    }
    zip_close(archive);
    return entries;
}

} // namespace panel::test
