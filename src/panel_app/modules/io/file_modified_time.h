#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace panel {

// A file's modification time to the microsecond (QFileInfo keeps only
// milliseconds, which would make an unchanged file look older than the
// time stored from it), with its local text "yyyy-MM-dd HH:mm:ss.ffffff".
struct FileModifiedTime {
    std::chrono::sys_time<std::chrono::microseconds> time;

    // None when the file can't be examined.
    static std::optional<FileModifiedTime> of(const QString& path);
    // Reads the text form; none when it is not one.
    static std::optional<FileModifiedTime> parse(const QString& text);

    QString toString() const;

    auto operator<=>(const FileModifiedTime&) const = default;
};

} // namespace panel
