/*
 * Starts a program, notes when each piece of its output arrives and reads its memory and processor
 * figures from /proc. The clock starts with the child, and each read appends to one buffer and
 * records the buffer's new size with the time, from which a text's arrival is looked up later.
 * Reads happen only while this process's event loop runs, so a caller has to wait through the loop
 * for output to be seen. Figures that cannot be read come back as an empty optional rather than as
 * zero.
 */
#include "bench/child_program.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <algorithm>

namespace panel::bench {

namespace {

std::optional<QByteArray> readProcFile(const QString& path)
{
    QFile file(path);
    // The files of /proc report no size: read until the end.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// The fields of a /proc stat line after the command's name (which may hold spaces).
QList<QByteArray> statFields(const QByteArray& line)
{
    // The last parenthesis, because the name may itself hold one: in "7 (a) b) S 1" the fields
    // start at S.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return {};
    return line.mid(close + 2).trimmed().split(' ');
}

} // namespace

ChildProgram::ChildProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    m_process.setProcessEnvironment(environment);
    // With the channels merged, standard error also arrives through the one signal connected
    // below.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] { read(); });
    m_clock.start();
    m_process.start(program, arguments);
}

ChildProgram::~ChildProgram()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void ChildProgram::read()
{
    // Taken before the copy, so that reading the data does not add to its arrival time.
    const double now = static_cast<double>(m_clock.nsecsElapsed()) / 1e6;
    m_output += m_process.readAllStandardOutput();
    m_arrivals.emplace_back(m_output.size(), now);
}

std::optional<double> ChildProgram::waitForOutput(const QString& text, std::chrono::milliseconds limit)
{
    const QByteArray wanted = text.toUtf8();
    runEventsUntil([&] { return m_output.contains(wanted) || m_process.state() == QProcess::NotRunning; }, limit);
    const qsizetype at = m_output.indexOf(wanted);
    if (at < 0)
        return std::nullopt;
    // The first read that reaches the text's last byte dates it: after reads ending at 10 and 15
    // bytes, a text at 8 of length 5 ends at 13 and gets the second read's time.
    const auto arrival
        = std::find_if(m_arrivals.begin(), m_arrivals.end(), [end = at + wanted.size()](const auto& read) { return read.first >= end; });
    return arrival == m_arrivals.end() ? std::nullopt : std::optional<double>(arrival->second);
}

qsizetype ChildProgram::outputCount(const QString& text) const
{
    // Overlapping matches each count: "aa" appears twice in "aaa".
    return m_output.count(text.toUtf8());
}

std::optional<qint64> ChildProgram::statusKb(const char* field) const
{
    const std::optional<QByteArray> status = readProcFile(QStringLiteral("/proc/%1/status").arg(pid()));
    if (!status)
        return std::nullopt;
    // The colon keeps a field from matching a longer name that starts the same way.
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status->split('\n')) {
        if (!line.startsWith(key))
            continue;
        bool number = false;
        const qint64 kb = line.mid(key.size()).trimmed().split(' ').value(0).toLongLong(&number);
        return number ? std::optional<qint64>(kb) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<qint64> ChildProgram::cpuTicks() const
{
    const std::optional<QByteArray> stat = readProcFile(QStringLiteral("/proc/%1/stat").arg(pid()));
    if (!stat)
        return std::nullopt;
    // Fields 14 and 15 of the line; the list starts at field 3.
    const QList<QByteArray> fields = statFields(*stat);
    // Index 12 is the highest one read below, hence at least 13 fields.
    if (fields.size() < 13)
        return std::nullopt;
    return fields[11].toLongLong() + fields[12].toLongLong();
}

std::optional<qint64> ChildProgram::cpuNanoseconds() const
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid());
    const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        return std::nullopt;
    qint64 total = 0;
    for (const QString& thread : threads) {
        // A thread that ended meanwhile counts no more: its time is in the
        // process's stat figures, not here.
        if (const std::optional<QByteArray> line = readProcFile(tasks + QLatin1Char('/') + thread + QStringLiteral("/schedstat")))
            total += line->split(' ').value(0).toLongLong();
    }
    return total;
}

bool runEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    // Wakes the loop now and then so that the deadline is seen without other events.
    QTimer wake;
    wake.start(20);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Blocks until some event comes, at the latest the 20 ms timer's, so the limit may be
        // overrun slightly.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // For 4, 1, 3, 2 the sorted middle pair is 2 and 3, giving 2.5.
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace panel::bench
