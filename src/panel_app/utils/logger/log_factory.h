#pragma once

#include "panel_app/utils/logger/logger.h"
#include "panel_app/utils/logger/notifiable_memory_output.h"

#include <QCoroTask>

namespace panel {

// Owner of the global logger, its outputs and the log files' housekeeping.
class LogFactory {
public:
    static constexpr qint64 maxFileSize = 10 * 1024 * 1024;
    static constexpr int keepDays = 7;

    // Starts logging into a new file under storagePath + "/logs". A folder
    // that can't be written leaves console and memory logging on.
    static void init(const QString& storagePath);
    // Closes the logger after one turn of the event loop.
    static QCoro::Task<> destroy();

    // None before init and after destroy.
    static Logger* logger();
    static NotifiableMemoryOutput* memoryOutput();
    // The current (after destroy: the last) log file; none without a file output.
    static std::optional<QString> logFilePath();
    // storagePath + "/logs"; none before the first init.
    static std::optional<QString> logsDirPath();

    // Writes every line logged so far to the file and the console before
    // returning (exports of the log file, the error guard, tests).
    static void flush();
    // The same from a dying process (a fatal signal): gives up after a
    // bounded wait rather than hang.
    static void flushOnCrash();

    // Continues logging in a fresh file at once (housekeeping, "Clean all logs").
    static void startNewFile();
    // Housekeeping: a new file past the size limit, old files deleted.
    static void check();
};

} // namespace panel
