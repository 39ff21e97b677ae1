// The worst packs a reader meets under its bounds: small files whose text
// expands to the most values, keys and repeated keys a read may build. Each
// is read from its file the way an upload is checked and a stored pack
// loaded, against the bare libraries' decryption, inflation and nlohmann
// parse of the same file within the same bounds, keys found through a tree
// (refused where the program refuses); and once in a child process, so that
// its peak memory is its own.
#include "bench/child_program.h"
#include "bench/ratio.h"
#include "bench/raw_pack.h"
#include "bench/rounds_in_turn.h"

#include "panel_app/domain/json/json.h"
#include "panel_app/modules/io/config_io.h"
#include "panel_app/modules/io/pack.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

QByteArray joined(const QByteArray& item, qsizetype count)
{
    QByteArray text;
    text.reserve(count * (item.size() + 1));
    for (qsizetype i = 0; i < count; ++i) {
        if (i)
            text += ',';
        text += item;
    }
    return text;
}

QByteArray distinctKeys(qsizetype count)
{
    QByteArray text;
    for (qsizetype i = 0; i < count; ++i)
        text += (i ? ",\"" : "\"") + QByteArray::number(i) + "\":0";
    return text;
}

// Lists of lists as long as a list may be, to the values a read may build
// and one past.
QByteArray manyValues()
{
    const qsizetype inner = panel::JsonText::maxEntries - 1;
    return "{\"fileVersion\":3,\"x\":[" + joined("[" + joined("[]", inner) + "]", panel::JsonText::maxValues / (inner + 1) + 1) + "]}";
}

// Objects of as many keys as an object may hold, found by hash.
QByteArray manyKeys()
{
    const qsizetype keys = panel::JsonText::maxEntries;
    return "{\"fileVersion\":3,\"x\":[" + joined("{" + distinctKeys(keys) + "}", panel::JsonText::maxValues / (keys + 1) + 1) + "]}";
}

// The same key again and again: every value is built and thrown away.
QByteArray repeatedKeys()
{
    const qsizetype keys = panel::JsonText::maxEntries;
    return "{\"fileVersion\":3,\"x\":[" + joined("{" + joined("\"k\":0", keys) + "}", panel::JsonText::maxValues / (keys + 1) + 1) + "]}";
}

// Just under the bound: read whole, the unknown key then ignored.
QByteArray valuesUnderTheBound()
{
    const qsizetype inner = panel::JsonText::maxEntries - 1;
    return "{\"fileVersion\":3,\"x\":[" + joined("[" + joined("[]", inner) + "]", panel::JsonText::maxValues / (inner + 1) - 1) + "]}";
}

long statusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return 0;
}

struct ChildFigures {
    double milliseconds = 0;
    long peakGrowthKb = 0;
};

// Runs `work` once in a child process: its time and how far its peak
// resident memory rose above what it started with.
std::optional<ChildFigures> inChild(const std::function<void()>& work)
{
    int channel[2];
    if (pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        close(channel[0]);
        // What the parent freed goes back first, or the work would reuse it unseen.
        malloc_trim(0);
        const long before = statusKilobytes("VmRSS");
        const Clock::time_point start = Clock::now();
        work();
        ChildFigures figures{std::chrono::duration<double, std::milli>(Clock::now() - start).count(), statusKilobytes("VmHWM") - before};
        const bool written = write(channel[1], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    ChildFigures figures;
    const bool read = ::read(channel[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return figures;
}

// The upload check and the load of a stored pack: refused or read, either way
// the pack is done with.
bool readPack(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    try {
        return panel::ConfigIO::readPack(file.readAll(), QStringLiteral("hostile.orvane")) != nullptr;
    } catch (const panel::JsonReadError&) {
        return false;
    }
}

// The pack read as the program reads it against the floor, seven rounds in
// turn.
void BM_HostilePack(benchmark::State& state, QByteArray (*makeText)(), bool accepted, const char* name)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile.orvane"));
    const QByteArray text = makeText();
    panel::detail::Pack::pack(text, path);
    const qint64 packSize = QFileInfo(path).size();
    const std::optional<ChildFigures> alone = inChild([&path] { readPack(path); });
    if (readPack(path) != accepted) {
        state.SkipWithError(accepted ? "the pack was refused" : "the pack was read");
        return;
    }
    const auto program = [&path]() -> std::optional<double> {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(readPack(path));
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    // Whether the floor reads the pack, as the program would.
    const auto floorRead = [&path] {
        try {
            nlohmann::json read = panel::bench::rawReadKeyed(path);
            benchmark::DoNotOptimize(read);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    if (floorRead() != accepted) {
        state.SkipWithError(accepted ? "the floor refused the pack" : "the floor read the pack");
        return;
    }
    const auto library = [&floorRead]() -> std::optional<double> {
        const Clock::time_point start = Clock::now();
        floorRead();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    std::optional<panel::bench::RoundsInTurn> taken;
    for (auto _ : state)
        taken = panel::bench::roundsInTurn(7, program, library);
    if (!taken || !alone) {
        state.SkipWithError("the pack was not read");
        return;
    }
    const double ms = panel::bench::median(taken->measured);
    const double peakMiB = alone->peakGrowthKb / 1024.0;
    const double textMiB = text.size() / (1024.0 * 1024.0);
    state.counters["pack_bytes"] = static_cast<double>(packSize);
    state.counters["text_bytes"] = static_cast<double>(text.size());
    state.counters["load_ms"] = ms;
    state.counters["raw_ms"] = panel::bench::median(taken->baseline);
    state.counters["peak_MiB"] = peakMiB;
    std::printf("HOSTILE %s pack %lld B text %.1f MiB %s in %.0f ms, peak +%.0f MiB (%.1f x the text)\n", name, static_cast<long long>(packSize),
        textMiB, accepted ? "read" : "refused", ms, peakMiB, peakMiB / textMiB);
    panel::bench::reportRatio(std::string("hostile_") + name, panel::bench::median(taken->ratios), 1.5);
}

BENCHMARK_CAPTURE(BM_HostilePack, values, manyValues, false, "values")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostilePack, keys, manyKeys, false, "keys")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostilePack, repeated_keys, repeatedKeys, false, "repeated_keys")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostilePack, under_the_bound, valuesUnderTheBound, true, "under_the_bound")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
