#include "panel_app/utils/logger/log_factory.h"

#include "panel_app/modules/io/own_folder.h"
#include "panel_app/platform/core/console.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/utils/extensions/date_time_extension.h"
#include "panel_app/utils/logger/file_output.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTimer>

#include <vector>

namespace panel {

namespace {

struct LogState {
    std::unique_ptr<Logger> logger;
    std::unique_ptr<FileOutput> file;
    std::unique_ptr<NotifiableMemoryOutput> memory;
    std::optional<QString> lastFilePath; // kept readable after destroy
    QString logsDir;
    std::unique_ptr<QObject> timers; // owns the housekeeping timers
    // The writer thread's: the file output's failure last told on the
    // console, so that a full disk is told once, not at every line.
    std::optional<QString> toldFailure;
    // The writer thread's: the console could not be written (a pipe whose
    // reader has ended), and is written no more.
    bool consoleGone = false;

    // A process that ends without destroy (exit from anywhere) still gets
    // its queued lines written, while the outputs exist.
    ~LogState()
    {
        timers.reset();
        logger.reset();
        if (file)
            file->close();
    }
};

LogState& state()
{
    static LogState s;
    return s;
}

QString fileNameAt(const QDateTime& time)
{
    return state().logsDir + QLatin1Char('/') + DateTimeExtension::toNoFormatString(time) + QStringLiteral(".log");
}

// A log file named by the present time; when that name is taken (two files
// in one second), the next free second. Also called on the writer thread.
QString freshFilePath()
{
    const QString current = state().file ? state().file->path() : QString();
    QDateTime time = QDateTime::currentDateTime();
    QString path = fileNameAt(time);
    // A name taken by a link (one that points nowhere included) is taken.
    while (QFileInfo::exists(path) || QFileInfo(path).isSymLink() || path == current) {
        time = time.addSecs(1);
        path = fileNameAt(time);
    }
    return path;
}

// The batch's text in UTF-8, every line followed by a line break, in one
// buffer for both outputs (no buffer per line); `lineEnds` gets the offset
// past each break.
QByteArray utf8Lines(const std::vector<QString>& batch, std::vector<qsizetype>& lineEnds)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    qsizetype room = 0;
    for (const QString& text : batch)
        room += encoder.requiredSpace(text.size()) + 1;
    QByteArray bytes(room, Qt::Uninitialized);
    char* const begin = bytes.data();
    char* out = begin;
    lineEnds.clear();
    lineEnds.reserve(batch.size());
    for (const QString& text : batch) {
        out = encoder.appendToBuffer(out, text);
        *out++ = '\n';
        lineEnds.push_back(out - begin);
    }
    bytes.truncate(out - begin);
    return bytes;
}

// The file and console outputs, in that order, on the writer thread. The
// file's failure is told on the console, never into the log itself; a
// console that fails is left, with one line in the log, while the file goes on.
void writeBatch(const std::vector<QString>& batch)
{
    std::vector<qsizetype> lineEnds;
    const QByteArray bytes = utf8Lines(batch, lineEnds);
    LogState& s = state();
    if (FileOutput* file = s.file.get()) {
        std::optional<QString> error = file->write(bytes, lineEnds);
        std::optional<QString>& told = s.toldFailure;
        if (error && error != told && !s.consoleGone)
            Console::writeLine(QStringLiteral("Log output failed: ") + *error);
        told = std::move(error);
    }
    if (s.consoleGone)
        return;
    if (const std::optional<QString> error = Console::writeRaw(bytes)) {
        s.consoleGone = true;
        Log::warning(QStringLiteral("The console can't be written (%1): the log goes on without it.").arg(*error));
    }
}

void closeNow()
{
    LogState& s = state();
    s.timers.reset();
    // The logger first: it writes what is still queued into the file.
    s.logger.reset();
    if (s.file) {
        s.lastFilePath = s.file->path();
        s.file->close();
    }
    s.memory.reset();
    s.file.reset();
}

void scheduleChecks()
{
    LogState& s = state();
    s.timers = std::make_unique<QObject>();
    const Timings& timings = Timings::current();
    QTimer::singleShot(timings.logCheckFirst, s.timers.get(), [] { LogFactory::check(); });
    auto* daily = new QTimer(s.timers.get());
    daily->setInterval(timings.logCheckPeriod);
    QObject::connect(daily, &QTimer::timeout, [] { LogFactory::check(); });
    daily->start();
}

} // namespace

void LogFactory::init(const QString& storagePath)
{
    closeNow();
    LogState& s = state();
    s.logsDir = storagePath + QStringLiteral("/logs");
    s.lastFilePath.reset();
    s.memory = std::make_unique<NotifiableMemoryOutput>(200);

    s.toldFailure.reset();
    s.consoleGone = false;

    std::optional<QString> fileError;
    // A link in the folder's place would put the logs, and the deletion of
    // old ones, into another folder.
    const OwnFolder folder = OwnFolder::ensure(s.logsDir);
    const QString path = freshFilePath();
    auto file = std::make_unique<FileOutput>(LogBudget::forFolder(s.logsDir), freshFilePath);
    if (!folder.ready)
        fileError = folder.error;
    else
        fileError = file->open(path);
    if (!fileError)
        s.file = std::move(file);

    // The one exception to "the program starts no worker thread": the
    // logger's writer thread. Disk and console writes of a line would
    // otherwise sit on the UI thread between a press and its bytes on the
    // wire. Everything else of the log (printing, the memory output and its
    // subscribers, housekeeping) stays on the UI thread; the writer is
    // drained on exit and by the error guard before the process dies.
    s.logger = std::make_unique<Logger>(writeBatch, s.memory.get());

    if (!folder.replacedLink.isEmpty())
        s.logger->warning(
            QStringLiteral("The log folder `%1` was a link to `%2`; a folder of its own takes its place, the link's target is left as it was.")
                .arg(s.logsDir, folder.replacedLink));
    if (fileError) {
        s.logger->warning(QStringLiteral("Log files are off: cannot write `%1`: %2").arg(path, *fileError));
    }
    scheduleChecks();
}

QCoro::Task<> LogFactory::destroy()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    closeNow();
}

Logger* LogFactory::logger()
{
    return state().logger.get();
}

NotifiableMemoryOutput* LogFactory::memoryOutput()
{
    return state().memory.get();
}

std::optional<QString> LogFactory::logFilePath()
{
    if (const FileOutput* file = state().file.get())
        return file->path();
    return state().lastFilePath;
}

void LogFactory::flush()
{
    if (Logger* logger = state().logger.get())
        logger->flush();
}

void LogFactory::flushOnCrash()
{
    // Long enough for a busy disk, short enough that a crashed panel restarts.
    if (Logger* logger = state().logger.get())
        logger->flushBounded(std::chrono::seconds(2));
}

std::optional<QString> LogFactory::logsDirPath()
{
    if (state().logsDir.isEmpty())
        return std::nullopt;
    return state().logsDir;
}

void LogFactory::startNewFile()
{
    LogState& s = state();
    if (!s.logger || !s.file)
        return;
    std::optional<QString> error;
    QString path;
    // The lines logged so far stay in the old file.
    s.logger->drainThen([&] {
        path = freshFilePath();
        error = s.file->switchTo(path);
    });
    if (error)
        s.logger->warning(QStringLiteral("Cannot start the new log file `%1`: %2").arg(path, *error));
}

void LogFactory::check()
{
    LogState& s = state();
    if (!s.logger)
        return;
    const std::optional<QString> current = logFilePath();
    if (s.file && current && QFileInfo(*current).size() > s.file->budget().fileBytes)
        startNewFile();

    // Replaced by a link since the start: what lies behind it is not the
    // program's to delete.
    const QFileInfo folder(s.logsDir);
    if (folder.isSymLink()) {
        s.logger->warning(QStringLiteral("The log folder `%1` is no longer a folder of its own; no old log is deleted there.").arg(s.logsDir));
        return;
    }
    if (!folder.isDir())
        return;
    const QDir dir(s.logsDir);
    const QDateTime limit = QDateTime::currentDateTime().addDays(-keepDays);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (!entry.fileName().endsWith(QLatin1String(".log")) || entry.lastModified() >= limit)
            continue;
        // The file being written is never deleted, however old its time stamp.
        if (current && entry.absoluteFilePath() == QFileInfo(*current).absoluteFilePath())
            continue;
        QFile::remove(entry.absoluteFilePath());
    }
}

} // namespace panel
