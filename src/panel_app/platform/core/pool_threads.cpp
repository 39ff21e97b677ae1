#include "panel_app/platform/core/pool_threads.h"

#include "panel_app/utils/logger/logger.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <latch>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace panel::PoolThreads {

namespace {

constexpr int mostThreads = 4;

// Threads trying how many of `wanted` the system lets run at once: each
// lives until all are started, none waits for the one before it to run,
// and they end at once. Asked before the pool starts its own, as the pool
// can't tell that its own start failed.
struct Probes {
    ~Probes()
    {
        for (std::thread& thread : threads)
            thread.join();
    }

    int wanted = 0;
    std::latch allStarted{1};
    std::vector<std::thread> threads;
    // Why no more could start; none when all could.
    std::optional<QString> refusal;
};

std::unique_ptr<Probes>& pendingProbes()
{
    static std::unique_ptr<Probes> probes;
    return probes;
}

std::optional<int>& startedCount()
{
    static std::optional<int> started;
    return started;
}

} // namespace

int defaultCount()
{
    return std::clamp(QThread::idealThreadCount(), 1, mostThreads);
}

void begin(int wanted)
{
    if (startedCount() || pendingProbes())
        return;
    auto probes = std::make_unique<Probes>();
    probes->wanted = wanted;
    probes->threads.reserve(static_cast<std::size_t>(wanted));
    while (static_cast<int>(probes->threads.size()) < wanted) {
        try {
            probes->threads.emplace_back([&allStarted = probes->allStarted] { allStarted.wait(); });
        } catch (const std::system_error& error) {
            probes->refusal = QString::fromLocal8Bit(error.code().message().c_str());
            break;
        }
    }
    probes->allStarted.count_down();
    pendingProbes() = std::move(probes);
}

int start(int wanted)
{
    begin(wanted);
    return finish();
}

int finish()
{
    if (startedCount())
        return *startedCount();
    std::unique_ptr<Probes> probes = std::move(pendingProbes());
    if (!probes)
        return 0;
    const int wanted = probes->wanted;
    const int tasks = static_cast<int>(probes->threads.size());
    std::optional<QString> refusal = probes->refusal;
    // Joined: the pool's own take their places.
    probes.reset();
    int count = tasks;
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    // Each task holds its thread until all have begun, so that each one
    // takes a thread of its own; they start side by side.
    auto begun = std::make_shared<QSemaphore>();
    auto held = std::make_shared<QSemaphore>();
    pool->setMaxThreadCount(std::max(1, tasks));
    for (int i = 0; i < tasks; ++i) {
        pool->start([begun, held] {
            begun->release();
            held->acquire();
        });
    }
    if (!begun->tryAcquire(tasks, static_cast<int>(std::chrono::milliseconds(startDeadline).count()))) {
        // Failed, or late: either way each holds its place in the pool.
        count = begun->available();
        refusal = QStringLiteral("a thread of the pool did not begin within %1 s").arg(startDeadline.count());
    }
    held->release(tasks);
    startedCount() = count;
    if (count == 0) {
        Log::error(QStringLiteral("No thread can be started (%1): the window can't be drawn without one, and the program ends.").arg(*refusal));
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    } else if (refusal) {
        Log::warning(QStringLiteral("Only %1 of the %2 threads of the pool could be started (%3): the window's painting and the program's "
                                    "file work share those.")
                         .arg(count)
                         .arg(wanted)
                         .arg(*refusal));
    }
    return count;
}

} // namespace panel::PoolThreads
