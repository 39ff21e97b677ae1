// The cost of one log event (printed, written to its file and kept in the
// memory ring) against writing the same bytes to a file by hand.
#include "bench/ratio.h"

#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/log_printer.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

const panel::bench::RegisterRatio logRatio({"log_event", "BM_LogEvent", "BM_RawFileLine", 2.0});

// The worst line a peer makes: a 60 KB datagram of escape characters, each
// a new one. The log escapes and caps it; the baseline writes it as it came,
// as a log without the cap did.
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

const panel::bench::RegisterRatio hostileLogRatio({"log_hostile_line", "BM_LogHostileLine", "BM_RawHostileLine", 1.5});

} // namespace
