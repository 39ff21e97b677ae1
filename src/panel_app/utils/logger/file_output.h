#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace panel {

// Appends printed lines to the current log file, flushed at every event.
// Switching files opens the new one before the old one is let go, so no line
// is lost and none lands in a file that housekeeping is about to delete.
class FileOutput {
public:
    FileOutput();
    ~FileOutput();
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    // Opens (creating the file and its folders) for appending; the error text on failure.
    std::optional<QString> open(const QString& path);
    // Opens `path` and, only once that worked, closes the old file.
    std::optional<QString> switchTo(const QString& path);
    void write(const QString& text);
    void close();

    bool isOpen() const;
    // The path of the current (or last) file.
    QString path() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace panel
