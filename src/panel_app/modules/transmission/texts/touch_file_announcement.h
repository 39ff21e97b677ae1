#pragma once

#include "panel_app/modules/io/pack.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace panel {

// The designer's offer of a configuration file to a panel: "Tavela:file_name_",
// the file's base name, "_" and its size in bytes.
struct TouchFileAnnouncement {
    // A panel takes no file larger than a pack it could read: the whole file
    // is held while it travels.
    static constexpr qint64 maxSize = detail::Pack::maxFileSize;
    // The longest name, in UTF-8 bytes, that a file system takes (255) with
    // room for the suffix of the temporary file the name is written under.
    static constexpr qsizetype maxNameBytes = 255 - 8;

    QString name;
    qint64 size = 0;

    QString toText() const;

    // The panel's reading: after the prefix, the text up to and including the
    // first ".orvane" is the name and what follows one separator character is
    // the size. Only the name's last path component is kept ("/" and "\"
    // both separate). None, with the reason in `why`, when the name is empty,
    // "." or "..", is longer than maxNameBytes, holds a control character,
    // lacks ".orvane" or is one the panel's file choice skips, or when the
    // size is not a decimal number from 1 to maxSize.
    static std::optional<TouchFileAnnouncement> parse(const QString& text, QString* why = nullptr);
};

} // namespace panel
