#pragma once

#include "panel_app/domain/config/config_size.h"

#include <QByteArray>
#include <QString>

namespace panel::detail {

// The configuration pack: JSON text, zipped into the one entry of the pack
// entry name, encrypted as AES Crypt version 2 with the pack password.
class Pack {
public:
    // A configuration of this size is far beyond any real one (pages of
    // buttons, a few images as byte lists); the JSON tree takes about five
    // times its text, so larger entries are refused rather than read.
    static constexpr qint64 maxEntrySize = ConfigSize::maxTextSize;
    // Deflate never grows a text by more than a fraction of a percent, so a
    // bigger file can't hold an entry within the limit.
    static constexpr qint64 maxFileSize = maxEntrySize + 1024 * 1024;

    // Writes `text` (UTF-8 JSON) as a pack to `path`. The file is replaced at
    // once when complete; a failure leaves what was there untouched. Throws
    // PackError.
    static void pack(const QByteArray& text, const QString& path);
    // The JSON text (UTF-8) of the pack at `path`, malformed UTF-8 replaced
    // by U+FFFD. Throws PackError.
    static QByteArray unpack(const QString& path);
    // The same for a pack already in memory (a file that has just arrived).
    static QByteArray unpackData(const QByteArray& encrypted);
};

} // namespace panel::detail
