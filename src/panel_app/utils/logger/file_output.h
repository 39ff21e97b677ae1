#pragma once

#include "panel_app/utils/logger/log_budget.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace panel {

// Appends printed lines to the current log file, flushed after every batch.
// Switching files opens the new one before the old one is let go, so no line
// is lost and none lands in a file that housekeeping is about to delete.
// A file grown past its share of the budget is followed by a new one at the
// next line, and every new file first makes room for itself by deleting the
// folder's oldest log files past the budget: outside input can't fill the
// disk between the daily checks.
//
// Written by the log's writer thread (or a caller holding the writer's
// lock): only path() is read from other threads.
class FileOutput {
public:
    // `nextPath` names the file that follows one past `budget.fileBytes`.
    FileOutput(LogBudget budget, std::function<QString()> nextPath);
    ~FileOutput();
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    // Opens (creating the file and its folders) for appending; the error text on failure.
    std::optional<QString> open(const QString& path);
    // Opens `path` and, only once that worked, closes the old file and
    // deletes the oldest files past the budget.
    std::optional<QString> switchTo(const QString& path);
    // Writes whole lines: `text` holds them with their line breaks, and
    // `lineEnds` the offset just past each one's break. The error text on
    // failure.
    std::optional<QString> write(const QByteArray& text, const std::vector<qsizetype>& lineEnds);
    void close();

    bool isOpen() const;
    // The path of the current (or last) file.
    QString path() const;
    const LogBudget& budget() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    mutable std::mutex m_pathMutex;
    QString m_path;
};

} // namespace panel
