#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace panel {

// The program's one worker thread (everything else runs on the event loop):
// printed lines queued by any thread are written to the file and console
// outputs here, in the order they were queued, so that the work of a button
// press is not held up by disk and console writes.
//
// A batch is taken from the queue and written under one lock, whoever
// writes it (this thread or a caller of drain()), so batches can't overtake
// each other.
class LogWriter {
public:
    using Output = std::function<void(const std::vector<QString>& batch)>;

    explicit LogWriter(Output output);
    // Writes what is still queued, then ends the thread.
    ~LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // Queues a line. With `wakeNow` false the thread is left asleep until
    // wake(): the caller wakes it once its own urgent work is done. The
    // number of lines queued is returned.
    std::size_t push(QString text, bool wakeNow);
    // Wakes the thread for the lines queued when it sleeps for want of
    // lines. A thread busy with a batch, or lingering after a batch of
    // several lines it was woken for, takes them by itself within
    // lingerTime, without a wake-up.
    void wake();
    // Wakes it in any case (many lines wait).
    void wakeAtOnce();

    static constexpr std::chrono::milliseconds lingerTime{20};

    // Writes every line queued so far before returning, on the calling thread.
    void drain();
    // The same on a dying process (fatal signal): gives up on a lock it
    // can't get in time instead of waiting forever.
    void drainBounded(std::chrono::milliseconds limit);

    // Writes what is queued, then runs `work` before the next batch (a
    // switch of files: the lines logged before it stay in the old file).
    void drainThen(const std::function<void()>& work);

private:
    enum class Sleep { none, lingering, untilWoken };

    void run();
    void wakeFor(bool atOnce);
    // Notes a wake-up under the queue's lock; true when the thread must be notified.
    bool markWoken(bool atOnce);
    bool onWriterThread() const;
    // Takes the queue and writes it; the caller holds m_writeMutex. The
    // number of lines written.
    std::size_t writeQueued();

    Output m_output;
    std::timed_mutex m_writeMutex; // held from taking a batch until it is written
    std::mutex m_queueMutex;
    std::condition_variable m_wakeup;
    std::vector<QString> m_queue;
    // An emptied batch kept for its room; the writing side's (m_writeMutex).
    std::vector<QString> m_spare;
    bool m_woken = false;
    bool m_wokenAtOnce = false;
    Sleep m_sleep = Sleep::none;
    bool m_stopping = false;
    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId;
};

} // namespace panel
