// Saving and loading a large configuration as a pack against the same work
// done with the bare libraries on the same bytes: nlohmann dump, libzip
// deflate 9 and OpenSSL's AES Crypt layers for saving; the reverse and an
// nlohmann parse for loading, within the reading bounds and with each
// image's byte list read as one value, as the program reads it. Each side
// is taken in turn with its floor. The program's load goes all the way from
// the file to the configuration's records, which no bare library builds;
// the floor beneath every load is the decryption and inflation of the file.
#include "bench/child_program.h"
#include "bench/ratio.h"
#include "bench/raw_pack.h"
#include "bench/rounds_in_turn.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/modules/io/config_io.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/platform/core/build_info.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <random>
#include <vector>

namespace {

using panel::Json;
using namespace panel::bench;

Json byteList(std::mt19937& random, int size)
{
    Json list = Json::array();
    for (int i = 0; i < size; ++i)
        list.push_back(random() & 0xff);
    return list;
}

// About 200 pages of 10 buttons, 30 PNG icons (the other buttons name SVG
// icons) and a 2 MB background.
const Json& largeConfig()
{
    static const Json config = [] {
        std::mt19937 random(7);
        Json devices = Json::object();
        for (int d = 0; d < 20; ++d) {
            const std::string uuid = "5f0c1e2a-0000-11ee-8000-0000000000" + std::to_string(10 + d);
            devices[uuid] = {{"uuid", uuid}, {"name", "Device " + std::to_string(d)}, {"category", "other"}, {"ip", "192.168.1." + std::to_string(d)},
                {"port", 5000 + d}, {"protocol", "tcp"}, {"commandFormat", "ascii"}, {"survivalInterval", 30}, {"survivalCommand", "PING\r\n"}};
        }
        std::vector<Json> icons;
        for (int i = 0; i < 30; ++i)
            icons.push_back(
                {{"type", "png"}, {"name", "icon" + std::to_string(i)}, {"bytes", byteList(random, 4096)}, {"color", nullptr}, {"size", 48.0}});
        const Json powerIcon = {{"type", "svg"}, {"name", "btn-power"},
            {"xml", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M11 2h2v10h-2z\"/></svg>"}, {"color", nullptr}};
        Json pages = Json::array();
        int button = 0;
        for (int p = 0; p < 200; ++p) {
            Json elements = Json::array();
            for (int e = 0; e < 10; ++e, ++button) {
                const double left = 20.0 + (e % 4) * 220.0;
                const double top = 20.0 + (e / 4) * 240.0;
                elements.push_back({{"position", {left, top, left + 200.0, top + 220.0}}, {"shape", "entire"},
                    {"button",
                        {{"type", "setAndGet"}, {"name", "Button " + std::to_string(button)}, {"device", devices.begin().key()},
                            {"setCommands", {"PWR ON\r\n", "PWR OFF\r\n"}}, {"getCommand", "PWR?\r\n"}, {"expResponses", {"ON", "OFF"}},
                            {"statusIcons", {button % 67 == 0 ? icons[button / 67] : powerIcon, nullptr}}, {"longPressInterval", 0}}}});
            }
            pages.push_back({{"friendlyName", "Room " + std::to_string(p)}, {"tab", {{"name", "Page " + std::to_string(p)}, {"icon", nullptr}}},
                {"layout",
                    {{"elements", std::move(elements)}, {"type", "normal"}, {"sourcePerCount", 6}, {"sinkPerCount", 6}, {"sourceButtonCount", 0},
                        {"sinkButtonCount", 0}}}});
        }
        return Json{{"fileVersion", 3}, {"background", {{"imageBytes", byteList(random, 2 * 1024 * 1024)}, {"transparency", 0.6}}}, {"logo", nullptr},
            {"network", nullptr}, {"theme", nullptr}, {"pages", std::move(pages)}, {"devices", std::move(devices)}, {"stateRefreshInterval", nullptr},
            {"triggers", Json::object()}};
    }();
    return config;
}

// ---- The baseline: the same layers written directly on the libraries.

// ---- The measured roads.

struct Folder {
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

using Clock = std::chrono::steady_clock;

template<typename Work>
double milliseconds(Work&& work)
{
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A save against the bare libraries' on the same configuration, in turn:
// a save of megabytes at deflate 9 takes seconds, so a few rounds.
void BM_PackWriteInTurn(benchmark::State& state)
{
    constexpr int rounds = 3;
    const Json& config = largeConfig();
    Folder folder;
    std::optional<RoundsInTurn> taken;
    for (auto _ : state) {
        taken = roundsInTurn(
            rounds,
            [&] {
                return std::optional(milliseconds([&] { panel::detail::Pack::pack(panel::JsonText::dump(config), folder.path("save.orvane")); }));
            },
            [&] { return std::optional(milliseconds([&] { rawSave(config, folder.path("raw.orvane")); })); });
    }
    state.counters["save_ms"] = median(taken->measured);
    state.counters["floor_ms"] = median(taken->baseline);
    reportRatio("pack_write", median(taken->ratios), 1.1);
}
BENCHMARK(BM_PackWriteInTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

// A load to the configuration's records against the bare libraries' read of
// the same file, in turn.
void BM_PackReadInTurn(benchmark::State& state)
{
    constexpr int rounds = 9;
    Folder folder;
    const QString path = folder.path("load.orvane");
    panel::detail::Pack::pack(panel::JsonText::dump(largeConfig()), path);
    // A record the readers refuse would throw out of the load's task, which
    // waitFor never sees end.
    try {
        panel::TouchConfig::fromJson(largeConfig());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const auto load = [&path]() -> std::optional<double> {
        bool read = false;
        const double ms = milliseconds([&] {
            std::shared_ptr<panel::TouchConfig> loaded = QCoro::waitFor(panel::ConfigIO::loadAsInstance({.filepath = path}));
            read = loaded && loaded->pages.size() == 200;
        });
        return read ? std::optional(ms) : std::nullopt;
    };
    const auto floor = [&path] {
        return std::optional(milliseconds([&] {
            Json loaded = rawRead(path);
            benchmark::DoNotOptimize(loaded);
        }));
    };
    std::optional<RoundsInTurn> taken;
    for (auto _ : state)
        taken = roundsInTurn(rounds, load, floor);
    if (!taken) {
        state.SkipWithError("the configuration was not read");
        return;
    }
    state.counters["load_ms"] = median(taken->measured);
    state.counters["floor_ms"] = median(taken->baseline);
    state.counters["file_MiB"] = double(QFile(path).size()) / (1024 * 1024);
    state.counters["text_MiB"] = double(panel::JsonText::dump(largeConfig()).size()) / (1024 * 1024);
    reportRatio("pack_read", median(taken->ratios), 1.15);
}
BENCHMARK(BM_PackReadInTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RawDecryptInflate(benchmark::State& state)
{
    Folder folder;
    const QString path = folder.path("load.orvane");
    panel::detail::Pack::pack(panel::JsonText::dump(largeConfig()), path);
    for (auto _ : state) {
        std::string text = rawDecryptInflate(path);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_RawDecryptInflate)->Unit(benchmark::kMillisecond);

// The load against its floor, taken in turn: a load allocates and touches
// tens of megabytes, so a busy machine slows the two sides unevenly when each
// runs on its own for a while. Rounds of one load and one decryption with
// inflation, the order swapped every round; the median of the rounds' ratios.
// The floor fetches its digest and cipher once, as the program does.
void BM_PackLoadFloorInTurn(benchmark::State& state)
{
    constexpr int rounds = 15;
    Folder folder;
    const QString path = folder.path("load.orvane");
    panel::detail::Pack::pack(panel::JsonText::dump(largeConfig()), path);
    const auto load = [&path]() -> std::optional<double> {
        const Clock::time_point start = Clock::now();
        std::shared_ptr<panel::TouchConfig> loaded = QCoro::waitFor(panel::ConfigIO::loadAsInstance({.filepath = path}));
        if (!loaded || loaded->pages.size() != 200)
            return std::nullopt;
        loaded.reset();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const auto decryptInflate = [&path]() -> std::optional<double> {
        const Clock::time_point start = Clock::now();
        std::string text = rawDecryptInflate(path);
        benchmark::DoNotOptimize(text);
        text = std::string();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    std::optional<RoundsInTurn> taken;
    for (auto _ : state)
        taken = roundsInTurn(rounds, load, decryptInflate);
    if (!taken) {
        state.SkipWithError("the configuration was not read");
        return;
    }
    state.counters["load_ms"] = median(taken->measured);
    state.counters["floor_ms"] = median(taken->baseline);
    reportRatio("pack_load_floor", median(taken->ratios), 1.8);
}
BENCHMARK(BM_PackLoadFloorInTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
