#include "panel_app/utils/logger/logger.h"

#include "panel_app/platform/console.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/log_printer.h"
#include "panel_app/utils/logger/log_writer.h"
#include "panel_app/utils/logger/notifiable_memory_output.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <deque>
#include <mutex>

namespace panel {

namespace {

// Past this many waiting lines the writer is woken at once, whoever logs.
constexpr std::size_t wakeAtQueued = 512;

bool onUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

bool hasEventLoop()
{
    return QCoreApplication::instance() != nullptr;
}

} // namespace

struct Logger::Impl {
    Impl(BatchOutput write, NotifiableMemoryOutput* memoryOutput)
        : memory(memoryOutput)
        , uiContext(std::make_unique<QObject>())
        , writer(std::make_unique<LogWriter>(std::move(write)))
    {
    }

    void log(const LogEvent& event);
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
    // UI thread only: lines of this thread wait for the writer's wake-up,
    // which comes when the event loop turns.
    bool wakePending = false;
    QPointer<QAbstractEventDispatcher> turns;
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
        m_impl->deliverToMemory();
    m_impl->uiContext.reset();
    m_impl->writer.reset();
}

void Logger::log(const LogEvent& event)
{
    m_impl->log(event);
}

void Logger::Impl::log(const LogEvent& event)
{
    const QString text = printLogEvent(event, std::chrono::system_clock::now());
    const bool ui = onUiThread();
    if (ui && delivering) {
        Console::writeLine(text);
        return;
    }
    const bool wakeNow = !ui || !hasEventLoop();
    bool postDelivery = false;
    bool deliverNow = false;
    std::size_t queued = 0;
    {
        std::lock_guard lock(orderMutex);
        queued = writer->push(text, wakeNow);
        // The UI thread hands its own line straight to the memory output
        // when no other thread's line waits before it.
        deliverNow = ui && memoryPending.empty();
        if (!deliverNow)
            memoryPending.push_back(OutputEvent{event.level, {text}});
        if (!ui && !memoryDeliveryPosted) {
            memoryDeliveryPosted = true;
            postDelivery = true;
        }
    }
    if (ui) {
        if (deliverNow) {
            delivering = true;
            if (memory)
                memory->output(OutputEvent{event.level, {text}});
            delivering = false;
        } else {
            deliverToMemory();
        }
        if (!wakeNow) {
            if (queued >= wakeAtQueued)
                writer->wakeAtOnce();
            else
                wakeWriterLater();
        }
    } else if (postDelivery) {
        QMetaObject::invokeMethod(uiContext.get(), [this] { deliverToMemory(); }, Qt::QueuedConnection);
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
        QMetaObject::invokeMethod(uiContext.get(), [this] { onTurn(); }, Qt::QueuedConnection);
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

} // namespace panel
