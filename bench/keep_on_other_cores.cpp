/*
 * Splits the allowed cores by setting the affinity of each thread listed under /proc, as
 * sched_setaffinity acts on one thread, not a whole process.
 */
#include "bench/keep_on_other_cores.h"

#include <QDir>
#include <QString>

#include <vector>

#include <sched.h>
#include <unistd.h>

namespace panel::bench {

namespace {

bool setThreads(qint64 process, const cpu_set_t& cores)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(process));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // No threads listed, as for a process already gone, counts as failure.
    bool all = !threads.isEmpty();
    // The call stands before `&& all`, so one refusal does not keep later threads from being set.
    for (const QString& thread : threads)
        all = ::sched_setaffinity(thread.toInt(), sizeof cores, &cores) == 0 && all;
    return all;
}

} // namespace

bool keepOnOtherCores(qint64 child)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (child <= 0 || ::sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return false;
    std::vector<int> cores;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &allowed))
            cores.push_back(core);
    }
    if (cores.size() < 2)
        return false;
    cpu_set_t childCores;
    CPU_ZERO(&childCores);
    CPU_SET(cores.back(), &childCores);
    cpu_set_t ownCores;
    CPU_ZERO(&ownCores);
    // With cores 0, 2 and 5 allowed, the child gets 5, this process 0 and 2.
    for (std::size_t i = 0; i + 1 < cores.size(); ++i)
        CPU_SET(cores[i], &ownCores);
    return setThreads(child, childCores) && setThreads(::getpid(), ownCores);
}

} // namespace panel::bench
