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
    bool notify = false;
    {
        std::lock_guard lock(m_queueMutex);
        m_queue.push_back(std::move(text));
        queued = m_queue.size();
        if (wakeNow)
            notify = markWoken(false);
    }
    if (notify)
        m_wakeup.notify_one();
    return queued;
}

void LogWriter::wake()
{
    wakeFor(false);
}

void LogWriter::wakeAtOnce()
{
    wakeFor(true);
}

void LogWriter::wakeFor(bool atOnce)
{
    bool notify = false;
    {
        std::lock_guard lock(m_queueMutex);
        if (m_queue.empty())
            return;
        notify = markWoken(atOnce);
    }
    if (notify)
        m_wakeup.notify_one();
}

bool LogWriter::markWoken(bool atOnce)
{
    const bool first = !m_woken;
    m_woken = true;
    m_wokenAtOnce = m_wokenAtOnce || atOnce;
    switch (m_sleep) {
    case Sleep::none:
        return false;
    case Sleep::lingering:
        return atOnce;
    case Sleep::untilWoken:
        return first;
    }
    return false;
}

void LogWriter::run()
{
    m_threadId = std::this_thread::get_id();
    bool lingering = false;
    for (;;) {
        bool stopping = false;
        const bool lingered = lingering;
        {
            std::unique_lock lock(m_queueMutex);
            // Lines come in bursts (a press, a device's answer): for a while
            // after a batch this thread looks again by itself, so that the
            // lines that follow need no wake-up of their own. Once only, and
            // not after a lone line: a look at a burst that has ended (or
            // at none) would cost a wake-up of its own, and a panel at rest
            // has a burst per refresh and a lone line per address check.
            if (lingering && !m_stopping) {
                m_sleep = Sleep::lingering;
                m_wakeup.wait_for(lock, lingerTime, [this] { return m_stopping || m_wokenAtOnce; });
            }
            if (m_queue.empty() && !m_stopping) {
                m_sleep = Sleep::untilWoken;
                m_wokenAtOnce = false;
                m_woken = false;
                m_wakeup.wait(lock, [this] { return m_woken || m_stopping; });
            }
            m_sleep = Sleep::none;
            m_woken = false;
            m_wokenAtOnce = false;
            stopping = m_stopping;
        }
        std::size_t written = 0;
        {
            std::lock_guard writing(m_writeMutex);
            written = writeQueued();
        }
        if (stopping)
            return;
        lingering = !lingered && written > 1;
    }
}

bool LogWriter::onWriterThread() const
{
    return std::this_thread::get_id() == m_threadId.load();
}

std::size_t LogWriter::writeQueued()
{
    // The queue takes the spare's room: lines pushed meanwhile grow no new one.
    std::vector<QString> batch;
    {
        std::lock_guard lock(m_queueMutex);
        batch.swap(m_queue);
        m_queue.swap(m_spare);
    }
    const std::size_t lines = batch.size();
    if (lines > 0)
        m_output(batch);
    batch.clear();
    if (batch.capacity() > m_spare.capacity())
        m_spare.swap(batch);
    return lines;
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
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!queue.try_lock()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        batch.swap(m_queue);
    }
    if (!batch.empty())
        m_output(batch);
}

} // namespace panel
