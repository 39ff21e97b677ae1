#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <ctime>
#include <optional>
#include <vector>

namespace panel::test {

// One entry of a zip archive as libzip reads it back.
struct ZipEntry {
    QString name;
    QByteArray content;
    std::uint16_t compression = 0;
    std::time_t modified = 0;
    std::uint8_t system = 0;    // who wrote the attributes (ZIP_OPSYS_*)
    std::uint32_t unixMode = 0; // the upper half of the external attributes
};

// The entries of the archive at `path` in archive order; none when libzip
// can't open it as an archive.
std::optional<std::vector<ZipEntry>> zipContents(const QString& path);

} // namespace panel::test
