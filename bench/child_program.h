#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace panel::bench {

// One run of a program as a child process, watched from outside: when a
// text first appears in its output (standard output and error together),
// and its memory and processor time as the kernel accounts them in /proc.
// The destructor kills what still runs.
class ChildProgram {
public:
    ChildProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // Milliseconds from just before the start to the arrival of the first
    // output holding `text`; none when the program ends or `limit` passes first.
    std::optional<double> waitForOutput(const QString& text, std::chrono::milliseconds limit);
    // How often `text` has appeared in the output so far.
    qsizetype outputCount(const QString& text) const;

    qint64 pid() const { return m_process.processId(); }
    // A "Vm…" figure of /proc/PID/status in KiB ("VmRSS", "VmHWM").
    std::optional<qint64> statusKb(const char* field) const;
    // utime + stime of /proc/PID/stat, in clock ticks, over all its threads.
    std::optional<qint64> cpuTicks() const;
    // The same time to the nanosecond: the run time of /proc/PID/task/*/schedstat.
    std::optional<qint64> cpuNanoseconds() const;

private:
    void read();

    QProcess m_process;
    QElapsedTimer m_clock;
    QByteArray m_output;
    std::vector<std::pair<qsizetype, double>> m_arrivals; // each read: the output size after it, its time
};

// Runs this process's event loop until `done` or `limit` (local peers of the
// benchmark answer meanwhile); whether `done` came true.
bool runEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

double median(std::vector<double> values);

} // namespace panel::bench
