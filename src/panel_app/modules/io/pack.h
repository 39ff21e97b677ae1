#pragma once

#include "panel_app/domain/config/config_size.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>

namespace panel {
class ArrivingText;
}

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
    // The same, with the compression and the encryption (seconds at level 9
    // for a large configuration) on a thread of Qt's pool, so that the window
    // keeps answering; the size check, the write and the log stay on the
    // caller's thread, where the task ends. The bytes are those of pack().
    static QCoro::Task<> packOffThread(QByteArray text, QString path);
    // The JSON text (UTF-8) of the pack at `path`, malformed UTF-8 replaced
    // by U+FFFD. Throws PackError.
    static QByteArray unpack(const QString& path);
    // The same for a pack already in memory (a file that has just arrived).
    static QByteArray unpackData(const QByteArray& encrypted);
    // The text of unpack() handed to `read` as it inflates on a thread of
    // its own (where none can start, on this one first), so that the read
    // need not wait for the whole text. Throws what unpack() would, else
    // what `read` throws. `read` is called again with the whole text, once
    // it is in, when the text did not arrive as it is (malformed UTF-8, a
    // size stated wrong).
    static void unpackWhileReading(const QString& path, const std::function<void(ArrivingText&)>& read);
    static void unpackDataWhileReading(const QByteArray& encrypted, const std::function<void(ArrivingText&)>& read);

private:
    static QByteArray readFile(const QString& path);
    // The text of `encrypted` into `text`, not ended.
    static void unpackInto(const QByteArray& encrypted, ArrivingText& text);
    static void checkSize(const QByteArray& text);
    // The encrypted archive of `text`; logs nothing, so any thread may make it.
    static QByteArray seal(const QByteArray& text);
    static void write(const QByteArray& encrypted, const QString& path);
};

} // namespace panel::detail
