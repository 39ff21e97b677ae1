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

// What a start found: how many of the pool's threads began, and why no
// more could; none when all could.
struct Outcome {
    int count = 0;
    std::optional<QString> refusal;
};

// Tries how many of `wanted` threads the system lets run at once: each
// lives until all are started, none waits for the one before it to run,
// and they end at once. Asked before the pool starts its own, as the pool
// can't tell that its own start failed. Then starts as many of the pool's
// and waits for them to begin.
Outcome startPool(QThreadPool* pool, int wanted)
{
    Outcome outcome;
    int tasks = 0;
    {
        std::latch allStarted{1};
        std::vector<std::thread> probes;
        probes.reserve(static_cast<std::size_t>(wanted));
        while (static_cast<int>(probes.size()) < wanted) {
            try {
                probes.emplace_back([&allStarted] { allStarted.wait(); });
            } catch (const std::system_error& error) {
                outcome.refusal = QString::fromLocal8Bit(error.code().message().c_str());
                break;
            }
        }
        allStarted.count_down();
        tasks = static_cast<int>(probes.size());
        // Joined: the pool's own take their places.
        for (std::thread& probe : probes)
            probe.join();
    }
    outcome.count = tasks;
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
        outcome.count = begun->available();
        outcome.refusal = QStringLiteral("a thread of the pool did not begin within %1 s").arg(startDeadline.count());
    }
    held->release(tasks);
    return outcome;
}

// A start under way: the thread that starts the pool, so that the caller's
// own work goes on meanwhile, and what it found once it has ended.
struct Pending {
    ~Pending()
    {
        if (starter.joinable())
            starter.join();
    }

    int wanted = 0;
    std::thread starter;
    Outcome outcome;
};

std::unique_ptr<Pending>& pending()
{
    static std::unique_ptr<Pending> start;
    return start;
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
    if (startedCount() || pending())
        return;
    auto start = std::make_unique<Pending>();
    start->wanted = wanted;
    // Made here, so that the pool belongs to this thread as it would
    // without a starter.
    QThreadPool* pool = QThreadPool::globalInstance();
    try {
        start->starter = std::thread([pool, wanted, &outcome = start->outcome] { outcome = startPool(pool, wanted); });
    } catch (const std::system_error&) {
        // Not even the starter could begin: the start is tried here.
        start->outcome = startPool(pool, wanted);
    }
    pending() = std::move(start);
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
    std::unique_ptr<Pending> start = std::move(pending());
    if (!start)
        return 0;
    if (start->starter.joinable())
        start->starter.join();
    const int wanted = start->wanted;
    const int count = start->outcome.count;
    const std::optional<QString>& refusal = start->outcome.refusal;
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
