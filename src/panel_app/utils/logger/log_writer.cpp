#include "panel_app/utils/logger/log_writer.h"

namespace panel {

LogWriter::LogWriter(Output output)
    : m_output(std::move(output))
{
    m_thread = std::thread([this] { run(); });
}

LogWriter::~LogWriter()
{
    {
        std::lock_guard lock(m_queueMutex);
        m_stopping = true;
    }
    m_wakeup.notify_one();
    m_thread.join();
}

std::size_t LogWriter::push(QString text, bool wakeNow)
{
    std::size_t queued = 0;
    {
        std::lock_guard lock(m_queueMutex);
        m_queue.push_back(std::move(text));
        queued = m_queue.size();
        if (wakeNow)
            m_woken = true;
    }
    if (wakeNow)
        m_wakeup.notify_one();
    return queued;
}

void LogWriter::wake()
{
    {
        std::lock_guard lock(m_queueMutex);
        m_woken = true;
    }
    m_wakeup.notify_one();
}

void LogWriter::run()
{
    m_threadId = std::this_thread::get_id();
    for (;;) {
        bool stopping = false;
        {
            std::unique_lock lock(m_queueMutex);
            m_wakeup.wait(lock, [this] { return m_woken || m_stopping; });
            m_woken = false;
            stopping = m_stopping;
        }
        {
            std::lock_guard writing(m_writeMutex);
            writeQueued();
        }
        if (stopping)
            return;
    }
}

bool LogWriter::onWriterThread() const
{
    return std::this_thread::get_id() == m_threadId.load();
}

void LogWriter::writeQueued()
{
    std::vector<QString> batch;
    {
        std::lock_guard lock(m_queueMutex);
        batch.swap(m_queue);
    }
    if (!batch.empty())
        m_output(batch);
}

void LogWriter::drain()
{
    drainThen({});
}

void LogWriter::drainThen(const std::function<void()>& work)
{
    // The writer thread itself already holds the write lock (an output that
    // drains while it writes).
    if (onWriterThread()) {
        writeQueued();
        if (work)
            work();
        return;
    }
    std::lock_guard writing(m_writeMutex);
    writeQueued();
    if (work)
        work();
}

void LogWriter::drainBounded(std::chrono::milliseconds limit)
{
    // The thread that died may hold either lock: past the limit the lines
    // still queued are lost, but the process still ends.
    std::unique_lock writing(m_writeMutex, std::defer_lock);
    if (!onWriterThread() && !writing.try_lock_for(limit))
        return;
    std::vector<QString> batch;
    {
        std::unique_lock queue(m_queueMutex, std::defer_lock);
        if (!queue.try_lock_for(limit))
            return;
        batch.swap(m_queue);
    }
    if (!batch.empty())
        m_output(batch);
}

} // namespace panel
