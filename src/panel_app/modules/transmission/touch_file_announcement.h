#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace panel {

// The designer's offer of a configuration file to a panel: "Tavela:file_name_",
// the file's base name, "_" and its size in bytes.
struct TouchFileAnnouncement {
    // A panel takes no file larger than this: the whole file is held while it
    // travels, and a configuration is far smaller.
    static constexpr qint64 maxSize = qint64(256) * 1024 * 1024;

    QString name;
    qint64 size = 0;

    QString toText() const;

    // The panel's reading: after the prefix, the text up to and including the
    // first ".orvane" is the name and what follows one separator character is
    // the size. Only the name's last path component is kept ("/" and "\"
    // both separate). None, with the reason in `why`, when the name is empty,
    // "." or "..", holds a control character or lacks ".orvane", or when the
    // size is not a decimal number from 1 to maxSize.
    static std::optional<TouchFileAnnouncement> parse(const QString& text, QString* why = nullptr);
};

} // namespace panel
