#include "panel_app/platform/core/pool_threads.h"

#include "panel_app/utils/logger/logger.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

namespace panel::PoolThreads {

namespace {

constexpr int mostThreads = 4;

// Why the system starts no thread now; none when it does. Asked before the
// pool starts one, as the pool can't tell that its own start failed.
std::optional<QString> startRefusal()
{
    try {
        std::thread probe([] {});
        probe.join();
        return std::nullopt;
    } catch (const std::system_error& error) {
        return QString::fromLocal8Bit(error.code().message().c_str());
    }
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
    // Each task holds its thread until all have begun, so that each one
    // takes a thread of its own.
    auto begun = std::make_shared<QSemaphore>();
    auto held = std::make_shared<QSemaphore>();
    int count = 0;
    bool lost = false;
    std::optional<QString> refusal;
    while (count < wanted) {
        refusal = startRefusal();
        if (refusal)
            break;
        pool->setMaxThreadCount(count + 1);
        pool->start([begun, held] {
            begun->release();
            held->acquire();
        });
        if (!begun->tryAcquire(1, static_cast<int>(std::chrono::milliseconds(startDeadline).count()))) {
            // Failed, or late: either way it holds its place in the pool.
            refusal = QStringLiteral("a thread of the pool did not begin within %1 s").arg(startDeadline.count());
            lost = true;
            break;
        }
        ++count;
    }
    held->release(count + (lost ? 1 : 0));
    pool->setMaxThreadCount(std::max(1, count + (lost ? 1 : 0)));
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
