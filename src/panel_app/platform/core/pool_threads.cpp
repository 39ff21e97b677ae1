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

// How many of `wanted` threads the system lets run at once (each probe
// lives until all are started, none waits for the one before it to run),
// and why not more; no reason when all could. Asked before the pool starts
// its own, as the pool can't tell that its own start failed.
std::pair<int, std::optional<QString>> probe(int wanted)
{
    std::latch allStarted(1);
    std::vector<std::thread> probes;
    probes.reserve(static_cast<std::size_t>(wanted));
    std::optional<QString> refusal;
    while (static_cast<int>(probes.size()) < wanted) {
        try {
            probes.emplace_back([&allStarted] { allStarted.wait(); });
        } catch (const std::system_error& error) {
            refusal = QString::fromLocal8Bit(error.code().message().c_str());
            break;
        }
    }
    allStarted.count_down();
    for (std::thread& thread : probes)
        thread.join();
    return {static_cast<int>(probes.size()), refusal};
}

} // namespace

int defaultCount()
{
    return std::clamp(QThread::idealThreadCount(), 1, mostThreads);
}

int start(int wanted)
{
    static std::optional<int> started;
    if (started)
        return *started;
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    auto [tasks, refusal] = probe(wanted);
    int count = tasks;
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
    started = count;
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
