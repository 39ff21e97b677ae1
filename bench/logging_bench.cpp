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
        const QString text = panel::printLogEvent({panel::LogLevel::info, QStringLiteral("Sent `01 02 03` to `127.0.0.1:5000`, reply `OK` #%1.").arg(++n)},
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

} // namespace
