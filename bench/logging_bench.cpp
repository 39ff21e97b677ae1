// The cost of one log event (escaped and capped, printed, written to its
// file and console and kept in the memory ring) against its floor: the same
// line escaped and capped by a plain loop, printed with its level and time
// and written to a file and the console in batches, as the log's writer
// writes them. The floor before wrote each line as it came and flushed the
// file and the console after each; the ratios against it print as WAS.
#include "bench/ratio.h"

#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/log_printer.h"
#include "panel_app/utils/logger/outside_text.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace {

// The console echo would dominate both sides: send it to /dev/null.
struct QuietConsole {
    QuietConsole()
    {
        std::fflush(stdout);
        saved = ::dup(1);
        std::freopen("/dev/null", "w", stdout);
    }
    ~QuietConsole()
    {
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(saved);
    }
    int saved;
};

// The floor's own escape and cap of a line, a unit at a time: the escapes
// of what could end a line or drive a terminal, then what passes the cap
// counted and left out.
QString plainEscaped(const QString& text, qsizetype maxBytes)
{
    constexpr char16_t hex[] = u"0123456789abcdef";
    QString shown;
    shown.reserve(std::min<qsizetype>(text.size() + 16, maxBytes));
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text[i].unicode();
        const bool pair = QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const bool control = code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0) || code == 0x2028 || code == 0x2029
            || (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
        const qsizetype length = control ? (code == u'\n' || code == u'\r' || code == u'\t' ? 2
                                         : code < 0x80                                      ? 4
                                                                                            : 6)
            : pair                       ? 4
            : code < 0x80                ? 1
            : code < 0x800               ? 2
                                         : 3;
        if (bytes + length > maxBytes) {
            qsizetype rest = 0;
            for (qsizetype j = i; j < text.size(); ++j) {
                const char16_t unit = text[j].unicode();
                rest += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
                if (QChar::isHighSurrogate(unit) && j + 1 < text.size() && text[j + 1].isLowSurrogate()) {
                    rest += 1;
                    ++j;
                }
            }
            return shown + QStringLiteral("… (%1 bytes left out)").arg(rest);
        }
        bytes += length;
        if (!control) {
            shown += text[i];
            if (pair)
                shown += text[++i];
        } else if (length == 2) {
            shown += u'\\';
            shown += code == u'\n' ? u'n' : code == u'\r' ? u'r' : u't';
        } else if (length == 4) {
            const char16_t escape[] = {u'\\', u'x', hex[code >> 4], hex[code & 0xF]};
            shown.append(reinterpret_cast<const QChar*>(escape), 4);
        } else {
            const char16_t escape[] = {u'\\', u'u', hex[code >> 12], hex[(code >> 8) & 0xF], hex[(code >> 4) & 0xF], hex[code & 0xF]};
            shown.append(reinterpret_cast<const QChar*>(escape), 6);
        }
    }
    return shown;
}

// The floor's lines: printed with their level and time and written to the
// file and the console as many at a time as the log's writer wakes for.
class BatchedLines {
public:
    explicit BatchedLines(const QString& path)
        : m_file(std::fopen(path.toLocal8Bit().constData(), "ab"))
    {
    }
    ~BatchedLines()
    {
        write();
        std::fclose(m_file);
    }
    void add(const QString& message)
    {
        m_batch += panel::printShownEvent({panel::LogLevel::info, plainEscaped(message, panel::OutsideText::maxMessageBytes)},
            std::chrono::system_clock::now())
                       .toUtf8();
        m_batch += '\n';
        if (++m_lines == linesABatch)
            write();
    }

private:
    static constexpr int linesABatch = 512;
    void write()
    {
        std::fwrite(m_batch.constData(), 1, static_cast<size_t>(m_batch.size()), m_file);
        std::fflush(m_file);
        std::fwrite(m_batch.constData(), 1, static_cast<size_t>(m_batch.size()), stdout);
        std::fflush(stdout);
        m_batch.clear();
        m_lines = 0;
    }
    std::FILE* m_file;
    QByteArray m_batch;
    int m_lines = 0;
};

void BM_LogEvent(benchmark::State& state)
{
    QTemporaryDir dir;
    panel::LogFactory::init(dir.path());
    QuietConsole quiet;
    // Numbered: a line that repeats is only counted, which would cost less.
    int n = 0;
    for (auto _ : state)
        panel::Log::info(QStringLiteral("Sent `01 02 03` to `127.0.0.1:5000`, reply `OK` #%1.").arg(++n));
    QCoro::waitFor(panel::LogFactory::destroy());
}
BENCHMARK(BM_LogEvent);

void BM_RawFileLine(benchmark::State& state)
{
    QTemporaryDir dir;
    std::FILE* file = std::fopen(dir.filePath(QStringLiteral("raw.log")).toLocal8Bit().constData(), "ab");
    QuietConsole quiet;
    int n = 0;
    for (auto _ : state) {
        const QString text
            = panel::printLogEvent({panel::LogLevel::info, QStringLiteral("Sent `01 02 03` to `127.0.0.1:5000`, reply `OK` #%1.").arg(++n)},
                std::chrono::system_clock::now());
        const QByteArray bytes = text.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file);
        std::fflush(file);
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        std::fflush(stdout);
    }
    std::fclose(file);
}
BENCHMARK(BM_RawFileLine);

void BM_BatchedFileLine(benchmark::State& state)
{
    QTemporaryDir dir;
    QuietConsole quiet;
    BatchedLines lines(dir.filePath(QStringLiteral("floor.log")));
    int n = 0;
    for (auto _ : state)
        lines.add(QStringLiteral("Sent `01 02 03` to `127.0.0.1:5000`, reply `OK` #%1.").arg(++n));
}
BENCHMARK(BM_BatchedFileLine);

const panel::bench::RegisterRatio logRatio({"log_event", "BM_LogEvent", "BM_BatchedFileLine", 2.0, "BM_RawFileLine"});

// The worst line a peer makes: a 60 KB datagram of escape characters, each
// a new one. The log escapes and caps it, and so does its floor; the floor
// before wrote it as it came, as a log without the cap did.
QString hostileDatagram(int n)
{
    return QString::number(n) + QString(60'000, QChar(0x1b));
}

void BM_LogHostileLine(benchmark::State& state)
{
    QTemporaryDir dir;
    panel::LogFactory::init(dir.path());
    QuietConsole quiet;
    int n = 0;
    for (auto _ : state)
        panel::Log::info(QStringLiteral("handleQuestData-127.0.0.1:") + hostileDatagram(++n));
    QCoro::waitFor(panel::LogFactory::destroy());
}
BENCHMARK(BM_LogHostileLine);

void BM_RawHostileLine(benchmark::State& state)
{
    QTemporaryDir dir;
    std::FILE* file = std::fopen(dir.filePath(QStringLiteral("raw.log")).toLocal8Bit().constData(), "ab");
    QuietConsole quiet;
    int n = 0;
    for (auto _ : state) {
        const QByteArray bytes = (QStringLiteral("handleQuestData-127.0.0.1:") + hostileDatagram(++n)).toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file);
        std::fflush(file);
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        std::fflush(stdout);
    }
    std::fclose(file);
}
BENCHMARK(BM_RawHostileLine);

void BM_BatchedHostileLine(benchmark::State& state)
{
    QTemporaryDir dir;
    QuietConsole quiet;
    BatchedLines lines(dir.filePath(QStringLiteral("floor.log")));
    int n = 0;
    for (auto _ : state)
        lines.add(QStringLiteral("handleQuestData-127.0.0.1:") + hostileDatagram(++n));
}
BENCHMARK(BM_BatchedHostileLine);

const panel::bench::RegisterRatio hostileLogRatio({"log_hostile_line", "BM_LogHostileLine", "BM_BatchedHostileLine", 1.5, "BM_RawHostileLine"});

} // namespace
