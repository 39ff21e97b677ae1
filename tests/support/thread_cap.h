#pragma once

#include <QString>
#include <QtGlobal>

namespace panel::test {

// A process moved into a pids cgroup of its own (the version 1 hierarchy)
// whose bound is its count of threads when the cap begins: no thread of it
// can start until the cap ends, which moves it back to the group it came
// from. Needs root and that hierarchy; `why()` says what was missing.
class ThreadCap {
public:
    // This process by default.
    explicit ThreadCap(qint64 pid = 0);
    ~ThreadCap();
    ThreadCap(const ThreadCap&) = delete;
    ThreadCap& operator=(const ThreadCap&) = delete;

    bool active() const { return m_active; }
    const QString& why() const { return m_why; }

private:
    qint64 m_pid;
    QString m_home;
    QString m_group;
    QString m_why;
    bool m_moved = false;
    bool m_active = false;
};

} // namespace panel::test
