/*
 * Holds a process at its present number of threads by moving it into a pids cgroup of its own and
 * setting the limit to the current count. A step that fails leaves its reason in m_why and ends
 * the set-up before m_active is set. m_moved is kept apart from it, because the move has to be
 * undone even when the limit could not be set.
 */
#include "support/thread_cap.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace panel::test {

namespace {

const QString pidsRoot = QStringLiteral("/sys/fs/cgroup/pids");

bool writeCgroupFile(const QString& path, const QByteArray& value)
{
    QFile file(path);
    // Without the flush the value could still be buffered, and a refusal by the kernel would go
    // unnoticed.
    return file.open(QIODevice::WriteOnly) && file.write(value) == value.size() && file.flush();
}

} // namespace

ThreadCap::ThreadCap(qint64 pid)
    : m_pid(pid > 0 ? pid : ::getpid())
{
    QFile own(QStringLiteral("/proc/%1/cgroup").arg(m_pid));
    if (!own.open(QIODevice::ReadOnly)) {
        m_why = own.fileName() + QStringLiteral(" can't be read");
        return;
    }
    for (const QByteArray& line : own.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        // A line such as 4:pids:/user makes /sys/fs/cgroup/pids/user the group to return to.
        if (fields.size() == 3 && fields[1] == "pids")
            m_home = pidsRoot + QString::fromUtf8(fields[2]);
    }
    if (m_home.isEmpty()) {
        m_why = QStringLiteral("this system has no pids cgroup of version 1");
        return;
    }
    m_group = pidsRoot + QStringLiteral("/velmora-cap-%1").arg(m_pid);
    if (!QDir().mkpath(m_group) || !QFile::exists(m_group + QStringLiteral("/pids.max"))) {
        m_why = QStringLiteral("no pids cgroup can be made under %1").arg(pidsRoot);
        m_group.clear();
        return;
    }
    if (!writeCgroupFile(m_group + QStringLiteral("/cgroup.procs"), QByteArray::number(m_pid))) {
        m_why = QStringLiteral("the process can't be moved into %1").arg(m_group);
        return;
    }
    m_moved = true;
    // Read after the move, so that the count includes the process's own threads.
    QFile current(m_group + QStringLiteral("/pids.current"));
    if (!current.open(QIODevice::ReadOnly) || !writeCgroupFile(m_group + QStringLiteral("/pids.max"), current.readAll().trimmed())) {
        m_why = QStringLiteral("the bound of %1 can't be set").arg(m_group);
        return;
    }
    m_active = true;
}

ThreadCap::~ThreadCap()
{
    // The process goes home first, since a cgroup can be removed only when it is empty.
    if (m_moved)
        writeCgroupFile(m_home + QStringLiteral("/cgroup.procs"), QByteArray::number(m_pid));
    if (!m_group.isEmpty())
        QDir().rmdir(m_group);
}

} // namespace panel::test
