#include "panel_app/utils/logger/logger.h"

#include "panel_app/platform/core/console.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/log_printer.h"
#include "panel_app/utils/logger/log_writer.h"
#include "panel_app/utils/logger/notifiable_memory_output.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <deque>
#include <mutex>

namespace panel {

namespace {

// Past this many waiting lines the writer is woken at once, whoever logs.
constexpr std::size_t wakeAtQueued = 512;

// A line that comes again the same (a peer repeating one datagram) is
// written once: its repeats are counted, and the count is written as a line
// of its own when another line comes, at a flush, or at the latest this long
// after the first repeat, as syslog does. Long enough that a flood of one
// line costs one count line a second, short enough that someone following
// the log sees the count soon.
constexpr std::chrono::milliseconds repeatReportAfter{1000};

// How long a line kept for a later turn waits at most (Logger::logLater).
constexpr std::chrono::milliseconds keptFor{1};

bool onUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

bool hasEventLoop()
{
    return QCoreApplication::instance() != nullptr;
}

bool sameEvent(const LogEvent& a, const LogEvent& b)
{
    return a.level == b.level && a.message == b.message && a.error == b.error && a.stackTrace == b.stackTrace;
}

// The line that counts the repeats of a line of `level`, at its level.
OutputEvent repeatsEvent(LogLevel level, std::size_t repeats)
{
    const QString text
        = repeats == 1 ? QStringLiteral("Last message repeated once.") : QStringLiteral("Last message repeated %1 times.").arg(repeats);
    return OutputEvent{level, {printShownEvent({level, text}, std::chrono::system_clock::now())}};
}

} // namespace

struct Logger::Impl {
    Impl(BatchOutput write, NotifiableMemoryOutput* memoryOutput)
        : memory(memoryOutput)
        , uiContext(std::make_unique<QObject>())
        , writer(std::make_unique<LogWriter>(std::move(write)))
    {
    }

    void log(const LogEvent& event, std::chrono::system_clock::time_point at);
    void logLater(LogLevel level, LaterMessage message);
    // Logs the events kept for a later turn (UI thread).
    void logKept();
    // Writes the count of the repeats so far, if any.
    void reportRepeats();
    // Queues printed lines for the writer and the memory output, in the
    // order of the log; the caller holds orderMutex. True when the UI
    // thread hands them to the memory output itself.
    bool queueLocked(std::vector<OutputEvent>& events, bool ui, bool wakeNow, bool& postDelivery, std::size_t& queued);
    void afterQueued(std::vector<OutputEvent>& events, bool deliverNow, bool ui, bool wakeNow, bool postDelivery, std::size_t queued);
    void startRepeatTimer();
    void deliverToMemory();
    void wakeWriterLater();
    void onTurn();

    NotifiableMemoryOutput* memory;
    // True while the memory output's subscribers run (on the UI thread, the
    // only one that delivers): whatever they log meanwhile goes to the
    // console, never back into the log.
    bool delivering = false;
    std::mutex orderMutex; // one order for the file and the memory output
    std::deque<OutputEvent> memoryPending;
    bool memoryDeliveryPosted = false;
    // The last line written and how often it came again since (orderMutex).
    std::optional<LogEvent> lastShown;
    std::size_t repeats = 0;
    // UI thread only: reports the repeats at the latest repeatReportAfter on.
    QPointer<QTimer> repeatTimer;
    // UI thread only: lines of this thread wait for the writer's wake-up,
    // which comes when the event loop turns.
    bool wakePending = false;
    QPointer<QAbstractEventDispatcher> turns;
    // UI thread only: the lines kept for a later turn, with their times,
    // and the timer that logs them a millisecond on: the turn right after
    // the press handles what its bytes brought in (a device's reply, the
    // next touch) first; a line logged meanwhile takes them along sooner.
    struct Kept {
        LogLevel level;
        LaterMessage message;
        std::chrono::system_clock::time_point at;
    };
    std::vector<Kept> kept;
    QPointer<QTimer> keptTimer;
    // Posted deliveries and wake-ups run in its (UI) thread and die with it.
    std::unique_ptr<QObject> uiContext;
    std::unique_ptr<LogWriter> writer;
};

Logger::Logger(BatchOutput write, NotifiableMemoryOutput* memory)
    : m_impl(std::make_unique<Impl>(std::move(write), memory))
{
}

Logger::~Logger()
{
    if (onUiThread())
        m_impl->logKept();
    m_impl->reportRepeats();
    if (onUiThread())
        m_impl->deliverToMemory();
    m_impl->uiContext.reset();
    m_impl->writer.reset();
}

void Logger::log(const LogEvent& event)
{
    m_impl->log(event, std::chrono::system_clock::now());
}

void Logger::logLater(LogLevel level, LaterMessage message)
{
    m_impl->logLater(level, std::move(message));
}

void Logger::Impl::logLater(LogLevel level, LaterMessage message)
{
    const auto now = std::chrono::system_clock::now();
    if (!onUiThread() || !hasEventLoop() || delivering) {
        log({level, message()}, now);
        return;
    }
    kept.push_back({level, std::move(message), now});
    if (!keptTimer) {
        keptTimer = new QTimer(uiContext.get());
        keptTimer->setSingleShot(true);
        keptTimer->setInterval(keptFor);
        QObject::connect(keptTimer, &QTimer::timeout, uiContext.get(), [this] { logKept(); });
    }
    if (!keptTimer->isActive())
        keptTimer->start();
}

void Logger::Impl::logKept()
{
    if (kept.empty())
        return;
    // Taken first: a line logged by a subscriber meanwhile finds none kept.
    std::vector<Kept> events;
    events.swap(kept);
    if (keptTimer)
        keptTimer->stop();
    for (const Kept& line : events)
        log({line.level, line.message()}, line.at);
    // The list's room serves the next press.
    events.clear();
    if (kept.empty())
        kept.swap(events);
}

void Logger::Impl::log(const LogEvent& event, std::chrono::system_clock::time_point at)
{
    const bool ui = onUiThread();
    if (ui && !delivering)
        logKept();
    const LogEvent shown = shownEvent(event);
    if (ui && delivering) {
        Console::writeLine(printShownEvent(shown, at));
        return;
    }
    const bool wakeNow = !ui || !hasEventLoop();
    bool postDelivery = false;
    bool deliverNow = false;
    bool firstRepeat = false;
    std::size_t queued = 0;
    std::vector<OutputEvent> events;
    {
        std::lock_guard lock(orderMutex);
        if (lastShown && sameEvent(*lastShown, shown)) {
            firstRepeat = ++repeats == 1;
        } else {
            if (repeats > 0)
                events.push_back(repeatsEvent(lastShown->level, repeats));
            repeats = 0;
            events.push_back(OutputEvent{shown.level, {printShownEvent(shown, at)}});
            lastShown = shown;
            deliverNow = queueLocked(events, ui, wakeNow, postDelivery, queued);
        }
    }
    if (firstRepeat) {
        if (ui)
            startRepeatTimer();
        else
            QMetaObject::invokeMethod(
                uiContext.get(), [this] { startRepeatTimer(); }, Qt::QueuedConnection);
    }
    afterQueued(events, deliverNow, ui, wakeNow, postDelivery, queued);
}

void Logger::Impl::reportRepeats()
{
    const bool ui = onUiThread();
    if (ui && delivering)
        return;
    const bool wakeNow = !ui || !hasEventLoop();
    bool postDelivery = false;
    bool deliverNow = false;
    std::size_t queued = 0;
    std::vector<OutputEvent> events;
    {
        std::lock_guard lock(orderMutex);
        if (repeats == 0)
            return;
        // The line stays the last one: its next repeats are counted anew.
        events.push_back(repeatsEvent(lastShown->level, repeats));
        repeats = 0;
        deliverNow = queueLocked(events, ui, wakeNow, postDelivery, queued);
    }
    afterQueued(events, deliverNow, ui, wakeNow, postDelivery, queued);
}

void Logger::Impl::startRepeatTimer()
{
    if (!hasEventLoop())
        return; // the count waits for the next line or a flush
    if (!repeatTimer) {
        repeatTimer = new QTimer(uiContext.get());
        repeatTimer->setSingleShot(true);
        repeatTimer->setInterval(repeatReportAfter);
        QObject::connect(repeatTimer, &QTimer::timeout, uiContext.get(), [this] { reportRepeats(); });
    }
    // One timer for every run of repeats: however lines alternate, no more.
    if (!repeatTimer->isActive())
        repeatTimer->start();
}

bool Logger::Impl::queueLocked(std::vector<OutputEvent>& events, bool ui, bool wakeNow, bool& postDelivery, std::size_t& queued)
{
    for (const OutputEvent& event : events)
        queued = writer->push(event.lines.first(), wakeNow);
    // The UI thread hands its own lines straight to the memory output
    // when no other thread's line waits before them.
    const bool deliverNow = ui && memoryPending.empty();
    if (!deliverNow) {
        for (OutputEvent& event : events)
            memoryPending.push_back(std::move(event));
        events.clear();
    }
    if (!ui && !memoryDeliveryPosted) {
        memoryDeliveryPosted = true;
        postDelivery = true;
    }
    return deliverNow;
}

void Logger::Impl::afterQueued(std::vector<OutputEvent>& events, bool deliverNow, bool ui, bool wakeNow, bool postDelivery, std::size_t queued)
{
    if (ui) {
        if (deliverNow) {
            delivering = true;
            if (memory) {
                for (OutputEvent& event : events)
                    memory->output(std::move(event));
            }
            delivering = false;
        } else {
            deliverToMemory();
        }
        if (!wakeNow && queued > 0) {
            if (queued >= wakeAtQueued)
                writer->wakeAtOnce();
            else
                wakeWriterLater();
        }
    } else if (postDelivery) {
        QMetaObject::invokeMethod(
            uiContext.get(), [this] { deliverToMemory(); }, Qt::QueuedConnection);
    }
}

void Logger::Impl::deliverToMemory()
{
    const bool wasDelivering = delivering;
    delivering = true;
    for (;;) {
        OutputEvent event;
        {
            std::lock_guard lock(orderMutex);
            if (memoryPending.empty()) {
                memoryDeliveryPosted = false;
                break;
            }
            event = std::move(memoryPending.front());
            memoryPending.pop_front();
        }
        if (memory)
            memory->output(std::move(event));
    }
    delivering = wasDelivering;
}

// Woken once per turn of the event loop, not once per line: the event
// dispatcher tells when the loop is about to wait or looks for more events,
// which costs no event of its own.
void Logger::Impl::wakeWriterLater()
{
    if (!turns) {
        turns = QAbstractEventDispatcher::instance(QThread::currentThread());
        if (turns) {
            QObject::connect(turns, &QAbstractEventDispatcher::aboutToBlock, uiContext.get(), [this] { onTurn(); });
            QObject::connect(turns, &QAbstractEventDispatcher::awake, uiContext.get(), [this] { onTurn(); });
        }
    }
    if (wakePending)
        return;
    wakePending = true;
    if (!turns)
        QMetaObject::invokeMethod(
            uiContext.get(), [this] { onTurn(); }, Qt::QueuedConnection);
}

void Logger::Impl::onTurn()
{
    if (!wakePending)
        return;
    wakePending = false;
    writer->wake();
}

void Logger::flush()
{
    if (onUiThread())
        m_impl->logKept();
    m_impl->reportRepeats();
    if (onUiThread())
        m_impl->deliverToMemory();
    m_impl->writer->drain();
}

void Logger::flushBounded(std::chrono::milliseconds limit)
{
    m_impl->writer->drainBounded(limit);
}

void Logger::drainThen(const std::function<void()>& work)
{
    m_impl->writer->drainThen(work);
}

void Log::write(const LogEvent& event)
{
    if (Logger* logger = LogFactory::logger())
        logger->log(event);
    else
        Console::writeLine(printLogEvent(event, std::chrono::system_clock::now()));
}

void Log::writeLater(LogLevel level, Logger::LaterMessage message)
{
    if (Logger* logger = LogFactory::logger())
        logger->logLater(level, std::move(message));
    else
        Console::writeLine(printLogEvent({level, message()}, std::chrono::system_clock::now()));
}

} // namespace panel
