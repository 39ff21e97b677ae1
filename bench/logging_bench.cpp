// The cost of one log event (escaped and capped, printed, written to its
// file and console and kept in the memory ring) against its floor: the same
// line escaped and capped by a plain loop, printed with its level and time
// and written to a file and the console in batches, as the log's writer
// writes them. Batches of lines are taken in turn, each until its last line
// is written, on the processor time of the whole process: the log writes on
// a thread of its own.
#include "bench/child_program.h"
#include "bench/cpu_time.h"
#include "bench/ratio.h"
#include "bench/rounds_in_turn.h"

#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/log_printer.h"
#include "panel_app/utils/logger/outside_text.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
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
    ~BatchedLines() { std::fclose(m_file); }
    void add(const QString& message)
    {
        m_batch += panel::printShownEvent({panel::LogLevel::info, plainEscaped(message, panel::OutsideText::maxMessageBytes)},
            std::chrono::system_clock::now())
                       .toUtf8();
        m_batch += '\n';
        if (++m_lines == linesABatch)
            write();
    }

    static constexpr int linesABatch = 512;

    // The lines of a batch not yet full.
    void write()
    {
        std::fwrite(m_batch.constData(), 1, static_cast<size_t>(m_batch.size()), m_file);
        std::fflush(m_file);
        std::fwrite(m_batch.constData(), 1, static_cast<size_t>(m_batch.size()), stdout);
        std::fflush(stdout);
        m_batch.clear();
        m_lines = 0;
    }

private:
    std::FILE* m_file;
    QByteArray m_batch;
    int m_lines = 0;
};

using panel::bench::processCpuSeconds;

// One side's batch: its processor time, in seconds.
template<typename Batch>
std::optional<double> timed(Batch&& batch)
{
    const double start = processCpuSeconds();
    batch();
    return processCpuSeconds() - start;
}

// `lines` lines of `line(n)` logged by the program against the floor, in
// turn, each batch until its last line is written; the lines are numbered,
// as a line that repeats is only counted, which would cost less.
template<typename Line>
void logInTurn(benchmark::State& state, const char* name, double goal, int lines, Line&& line)
{
    constexpr int rounds = 15;
    QTemporaryDir dir;
    panel::LogFactory::init(dir.path());
    std::optional<panel::bench::RoundsInTurn> taken;
    {
        QuietConsole quiet;
        BatchedLines floorLines(dir.filePath(QStringLiteral("floor.log")));
        int n = 0;
        const auto program = [&] {
            return timed([&] {
                for (int i = 0; i < lines; ++i)
                    panel::Log::info(line(++n));
                panel::LogFactory::flush();
            });
        };
        const auto floor = [&] {
            return timed([&] {
                for (int i = 0; i < lines; ++i)
                    floorLines.add(line(++n));
                floorLines.write();
            });
        };
        for (auto _ : state)
            taken = panel::bench::roundsInTurn(rounds, program, floor);
    }
    QCoro::waitFor(panel::LogFactory::destroy());
    state.counters["program_us_a_line"] = panel::bench::median(taken->measured) * 1e6 / lines;
    state.counters["floor_us_a_line"] = panel::bench::median(taken->baseline) * 1e6 / lines;
    panel::bench::reportRatio(name, panel::bench::median(taken->ratios), goal);
}

void BM_LogEventInTurn(benchmark::State& state)
{
    logInTurn(state, "log_event", 2.0, 8 * BatchedLines::linesABatch,
        [](int n) { return QStringLiteral("Sent `01 02 03` to `127.0.0.1:5000`, reply `OK` #%1.").arg(n); });
}
BENCHMARK(BM_LogEventInTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

// The worst line a peer makes: a 60 KB datagram of escape characters, each
// a new one. The log escapes and caps it, and so does its floor.
void BM_LogHostileLineInTurn(benchmark::State& state)
{
    logInTurn(state, "log_hostile_line", 1.5, BatchedLines::linesABatch,
        [](int n) { return QStringLiteral("handleQuestData-127.0.0.1:") + QString::number(n) + QString(60'000, QChar(0x1b)); });
}
BENCHMARK(BM_LogHostileLineInTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
