// The running panel's two hot paths through the real home controller:
// a press of a set-only button until its bytes reach the device, against a
// raw socket write to the same device; and a page of set & get buttons on
// separate devices refreshed at once, against one such query alone (the
// queries overlap, so the page costs about as much as its slowest query);
// and a press behind the queries waiting on a device that never answers;
// the keep-alive behind a stream of presses, and a press right after a hold.
#include "bench/child_program.h"
#include "bench/line_device.h"
#include "bench/ratio.h"
#include "bench/rounds_in_turn.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/app/root/home_registration.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/device/touch_device.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/notifiable_memory_output.h"
#include "panel_app/views/home/home_logic.h"
#include "panel_app/views/home/runtime/running_configuration.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

void runUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

using panel::bench::LineDevice;

// The console echo and the log files would be the same on both sides of
// every comparison but the press: they stay, the console goes to /dev/null.
class QuietHome {
public:
    QuietHome()
    {
        std::fflush(stdout);
        m_savedStdout = ::dup(1);
        std::freopen("/dev/null", "w", stdout);
        panel::LogFactory::init(m_logs.path());
        // A command has ended when its "Get response" line is logged, after
        // its link let go of the exchange: awaiting that line, not the
        // [Read] one written as the bytes arrive, starts the next press on an
        // idle link, as the raw side's next write follows its whole reply.
        // Every line of the run passes here: the line's end is looked at first.
        m_reads = panel::NotifiableMemoryOutput::subscriber([this](const panel::OutputEvent& event) {
            const QString& line = event.lines.first();
            if (line.endsWith(QLatin1StringView("`.")) && line.contains(QLatin1StringView(" Get response `OK")))
                ++replies;
        });
        panel::LogFactory::memoryOutput()->addSubscriber(m_reads);
        state = &panel::StateContainer::instance().put(std::make_unique<panel::AppLogic>());
        state->setEditable(false);
        home = &panel::registerHome();
    }
    ~QuietHome()
    {
        QCoro::waitFor(home->releaseAllResource());
        panel::StateContainer::instance().reset();
        panel::LogFactory::memoryOutput()->removeSubscriber(m_reads);
        QCoro::waitFor(panel::LogFactory::destroy());
        std::fflush(stdout);
        ::dup2(m_savedStdout, 1);
        ::close(m_savedStdout);
    }

    // Opens a configuration of one page holding these cells and shows it.
    void open(QList<panel::TouchDevice> devices, QList<std::shared_ptr<panel::ITouchButton>> buttons)
    {
        auto config = std::make_shared<panel::TouchConfig>();
        for (const panel::TouchDevice& device : devices)
            config->devices.insert(device.uuid, device);
        auto layout = std::make_shared<panel::TouchLayout>();
        for (const auto& button : buttons)
            layout->elements << std::make_shared<panel::TouchLayoutElement>(panel::TouchLayoutElement::Options{.button = button});
        config->pages << std::make_shared<panel::TouchPage>(panel::TouchPage::Options{.layout = layout});
        QCoro::waitFor(state->setConfig(config));
        home->onPageSelected(config->pages.first());
    }

    static panel::TouchDevice device(int index, quint16 port)
    {
        return panel::TouchDevice({.name = QStringLiteral("dev-%1").arg(index),
            .uuid = QStringLiteral("uuid-%1").arg(index),
            .ip = QStringLiteral("127.0.0.1"),
            .port = port,
            .protocol = panel::Protocol::tcp});
    }

    panel::AppLogic* state = nullptr;
    panel::HomeLogic* home = nullptr;
    int replies = 0;

private:
    QTemporaryDir m_logs;
    int m_savedStdout = -1;
    panel::NotifiableMemoryOutput::Subscriber m_reads;
};

// A press of a set-only button until its bytes reach the device, against
// a raw socket's write and flush of the same line to a device of its own,
// taken in turn: a round times a batch of presses and a batch of writes,
// the reply of each awaited untimed. The program hands a press's bytes to
// the system at once, so its baseline does too: a write without the flush
// leaves them for the next turn of the event loop.
void BM_PressToWireInTurn(benchmark::State& state)
{
    constexpr int rounds = 21;
    constexpr int sendsPerRound = 300;

    LineDevice pressed;
    QuietHome quiet;
    auto button = std::make_shared<panel::SetOnlyTouchButton>(panel::SetOnlyTouchButton::Options{.name = QStringLiteral("Power"),
        .devices = {QStringLiteral("uuid-0")},
        .commands = {QStringLiteral("PWR ON")}});
    quiet.open({QuietHome::device(0, pressed.port())}, {button});
    const auto cell = quiet.home->currentPage()->layout->elements.first();
    // The first press connects the client; its reply is awaited before every next press.
    int replies = quiet.replies;
    quiet.home->onLayoutElementTapEvent(panel::LayoutElementTapType::action, cell);
    runUntil([&] { return quiet.replies > replies; });
    const auto presses = [&] {
        qint64 nanoseconds = 0;
        for (int i = 0; i < sendsPerRound; ++i) {
            const qint64 before = pressed.received;
            replies = quiet.replies;
            QElapsedTimer clock;
            clock.start();
            quiet.home->onLayoutElementTapEvent(panel::LayoutElementTapType::action, cell);
            runUntil([&] { return pressed.received > before; });
            nanoseconds += clock.nsecsElapsed();
            runUntil([&] { return quiet.replies > replies; });
        }
        return std::optional(nanoseconds / 1000.0 / sendsPerRound);
    };

    LineDevice written;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, written.port());
    runUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; });
    QByteArray reply;
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { reply += socket.readAll(); });
    const auto writes = [&] {
        qint64 nanoseconds = 0;
        for (int i = 0; i < sendsPerRound; ++i) {
            const qint64 before = written.received;
            QElapsedTimer clock;
            clock.start();
            socket.write("PWR ON\r\n");
            socket.flush();
            runUntil([&] { return written.received > before; });
            nanoseconds += clock.nsecsElapsed();
            runUntil([&] { return reply.endsWith("\r\n"); });
            reply.clear();
        }
        return std::optional(nanoseconds / 1000.0 / sendsPerRound);
    };

    std::optional<panel::bench::RoundsInTurn> taken;
    for (auto _ : state)
        taken = panel::bench::roundsInTurn(rounds, presses, writes);
    using panel::bench::median;
    state.counters["press_us"] = median(taken->measured);
    state.counters["raw_write_us"] = median(taken->baseline);
    panel::bench::reportRatio("press_to_wire", median(taken->ratios), 1.5);
}
BENCHMARK(BM_PressToWireInTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

// Every device takes this long to answer, far above the program's own work,
// so the comparison shows whether the queries wait for one another.
constexpr auto deviceAnswerTime = 20ms;

void refreshPage(benchmark::State& state, int buttons)
{
    std::vector<std::unique_ptr<LineDevice>> devices;
    QList<panel::TouchDevice> records;
    QList<std::shared_ptr<panel::ITouchButton>> cells;
    for (int i = 0; i < buttons; ++i) {
        devices.push_back(std::make_unique<LineDevice>(deviceAnswerTime));
        records << QuietHome::device(i, devices.back()->port());
        cells << std::make_shared<panel::SetAndGetTouchButton>(panel::SetAndGetTouchButton::Options{.device = QStringLiteral("uuid-%1").arg(i),
            .name = QStringLiteral("Input %1").arg(i),
            .getCommand = QStringLiteral("INPUT?"),
            .expResponses = {QStringLiteral("OK")}});
    }
    QuietHome quiet;
    quiet.open(records, cells);
    const auto refresh = [&] {
        const int before = quiet.replies;
        QCoro::waitFor(quiet.home->running().refreshState());
        runUntil([&] { return quiet.replies >= before + buttons; });
    };
    refresh(); // connects every client
    for (auto _ : state)
        refresh();
}

void BM_RefreshTwelveDevices(benchmark::State& state)
{
    refreshPage(state, 12);
}
BENCHMARK(BM_RefreshTwelveDevices)->Unit(benchmark::kMillisecond);

void BM_RefreshOneDevice(benchmark::State& state)
{
    refreshPage(state, 1);
}
BENCHMARK(BM_RefreshOneDevice)->Unit(benchmark::kMillisecond);

// A press on a device that never answers, while the status queries of 8 set
// & get buttons of the same device wait on its link: from the press to its
// bytes on the wire, as a fraction of the reply limit. The press comes just
// after a query was written, the worst moment: it waits for that exchange
// and for no other. The reply limit is shortened to keep the run short.
void BM_PressBehindHungDevice(benchmark::State& state)
{
    constexpr int waitingButtons = 8;
    constexpr auto replyLimit = 300ms;
    const panel::Timings saved = panel::Timings::current();
    panel::Timings shortened = saved;
    shortened.replyLimit = replyLimit;
    panel::Timings::set(shortened);
    {
        LineDevice device(0ms, false);
        device.keepBytes = true;
        QuietHome quiet;
        double worst = 0;
        for (auto _ : state) {
            state.PauseTiming();
            // A configuration of its own each round: the last round's queries
            // end with its links.
            QList<std::shared_ptr<panel::ITouchButton>> cells;
            for (int i = 0; i < waitingButtons; ++i) {
                cells << std::make_shared<panel::SetAndGetTouchButton>(panel::SetAndGetTouchButton::Options{.device = QStringLiteral("uuid-0"),
                    .name = QStringLiteral("Input %1").arg(i),
                    .setCommands = {QStringLiteral("INPUT %1").arg(i)},
                    .getCommand = QStringLiteral("INPUT?"),
                    .expResponses = {QStringLiteral("OK")}});
            }
            cells << std::make_shared<panel::SetOnlyTouchButton>(panel::SetOnlyTouchButton::Options{.name = QStringLiteral("Power"),
                .devices = {QStringLiteral("uuid-0")},
                .commands = {QStringLiteral("PWR ON")}});
            quiet.open({QuietHome::device(0, device.port())}, cells);
            const auto pressCell = quiet.home->currentPage()->layout->elements.last();
            device.kept.clear();
            const qint64 linesBefore = device.lines;
            QCoro::waitFor(quiet.home->running().refreshState());
            runUntil([&] { return device.lines > linesBefore; });
            state.ResumeTiming();

            const auto start = std::chrono::steady_clock::now();
            quiet.home->onLayoutElementTapEvent(panel::LayoutElementTapType::action, pressCell);
            runUntil([&] { return device.kept.contains("PWR ON\r\n"); });
            const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
            worst = std::max(worst, taken / replyLimit);
        }
        state.counters["worst_per_reply_limit"] = worst;
        panel::bench::reportRatio("press_behind_hung_device", worst, 1.1);
    }
    panel::Timings::set(saved);
}
BENCHMARK(BM_PressBehindHungDevice)->Iterations(5)->Unit(benchmark::kMillisecond);

// The keep-alive of a device while presses keep its link busy: presses of
// three buttons arrive every 100 ms on a device that answers each in 50 ms,
// half again what it can answer, so that presses always wait. From each
// keep-alive tick to its bytes on the wire, the longest, as a fraction of
// the reply limit: a background send waits behind presses for one reply
// limit at most, then goes next.
void BM_KeepAliveUnderPresses(benchmark::State& state)
{
    constexpr auto replyLimit = 1000ms;
    constexpr auto window = 10s;
    const panel::Timings saved = panel::Timings::current();
    panel::Timings shortened = saved;
    shortened.replyLimit = replyLimit;
    // A keep-alive interval of 15 counts 1.5 s: longer than a wait can be.
    shortened.recordSecond = 100ms;
    panel::Timings::set(shortened);
    {
        LineDevice device(50ms);
        QuietHome quiet;
        using Clock = std::chrono::steady_clock;
        std::optional<Clock::time_point> tick;
        std::chrono::duration<double> worst{0};
        int keepAlives = 0;
        const auto watching = panel::NotifiableMemoryOutput::subscriber([&](const panel::OutputEvent& event) {
            const QString& line = event.lines.first();
            if (line.contains(QLatin1StringView("device-dev-0:cmd:PING----time:"))) {
                // A tick while the last one's PING still waits sends nothing.
                if (!tick)
                    tick = Clock::now();
            } else if (tick && line.contains(QLatin1StringView("device:dev-0 [Write] PING"))) {
                worst = std::max<std::chrono::duration<double>>(worst, Clock::now() - *tick);
                tick.reset();
                ++keepAlives;
            }
        });
        panel::LogFactory::memoryOutput()->addSubscriber(watching);
        panel::TouchDevice amplifier = QuietHome::device(0, device.port());
        amplifier.activateCommands = QStringLiteral("PING");
        amplifier.survivalInterval = 15;
        QList<std::shared_ptr<panel::ITouchButton>> buttons;
        for (int i = 0; i < 3; ++i) {
            buttons << std::make_shared<panel::SetOnlyTouchButton>(panel::SetOnlyTouchButton::Options{.name = QStringLiteral("Zone %1").arg(i),
                .devices = {QStringLiteral("uuid-0")},
                .commands = {QStringLiteral("VOL UP %1").arg(i)}});
        }
        quiet.open({amplifier}, buttons);
        quiet.home->running().startKeepAlive();
        const auto cells = quiet.home->currentPage()->layout->elements;
        QTimer presses;
        presses.setInterval(100ms);
        QObject::connect(&presses, &QTimer::timeout, [&] {
            for (const auto& cell : cells)
                quiet.home->onLayoutElementTapEvent(panel::LayoutElementTapType::action, cell);
        });
        for (auto _ : state) {
            presses.start();
            QEventLoop loop;
            QTimer::singleShot(window, &loop, &QEventLoop::quit);
            loop.exec();
            presses.stop();
        }
        // A tick still waiting at the end has waited this long at least.
        if (tick)
            worst = std::max<std::chrono::duration<double>>(worst, Clock::now() - *tick);
        panel::LogFactory::memoryOutput()->removeSubscriber(watching);
        quiet.home->running().stopKeepAlive();
        state.counters["worst_per_reply_limit"] = worst / replyLimit;
        state.counters["keep_alives"] = keepAlives;
        state.counters["lines"] = static_cast<double>(device.lines);
        panel::bench::reportRatio("keepalive_under_presses", worst / replyLimit, 1.1);
    }
    panel::Timings::set(saved);
}
BENCHMARK(BM_KeepAliveUnderPresses)->Iterations(1)->Unit(benchmark::kMillisecond);

// A press on another button of a device that never answers, right after a
// 4 s hold of a button that repeats every 200 ms there is released: from the
// press to its bytes on the wire, the longest of a few rounds, as a fraction
// of the reply limit. It waits for the repeat under way at most: the hold's
// other repeats were left out while one waited, and its release withdrew
// what was queued.
void BM_PressAfterHold(benchmark::State& state)
{
    constexpr auto replyLimit = 1000ms;
    constexpr auto hold = 4s;
    const panel::Timings saved = panel::Timings::current();
    panel::Timings shortened = saved;
    shortened.replyLimit = replyLimit;
    panel::Timings::set(shortened);
    {
        LineDevice device(0ms, false);
        device.keepBytes = true;
        QuietHome quiet;
        double worst = 0;
        for (auto _ : state) {
            state.PauseTiming();
            // A configuration of its own each round: the last round's sends
            // end with its links.
            auto volume = std::make_shared<panel::SetOnlyTouchButton>(panel::SetOnlyTouchButton::Options{.name = QStringLiteral("VOL+"),
                .devices = {QStringLiteral("uuid-0")},
                .commands = {QStringLiteral("VOL UP")},
                .longPressInterval = 2});
            auto other = std::make_shared<panel::SetOnlyTouchButton>(panel::SetOnlyTouchButton::Options{.name = QStringLiteral("Mute"),
                .devices = {QStringLiteral("uuid-0")},
                .commands = {QStringLiteral("MUTE")}});
            quiet.open({QuietHome::device(0, device.port())}, {volume, other});
            const auto cells = quiet.home->currentPage()->layout->elements;
            device.kept.clear();
            // The hold as the cell reports it: its start, a repeat every
            // interval, its end.
            quiet.home->onLayoutElementHold(cells[0], true);
            QTimer repeats;
            repeats.setInterval(panel::Timings::current().repeatUnit * volume->longPressInterval);
            QObject::connect(&repeats, &QTimer::timeout, [&] { quiet.home->onLayoutElementTapEvent(panel::LayoutElementTapType::action, cells[0]); });
            repeats.start();
            QEventLoop loop;
            QTimer::singleShot(hold, &loop, &QEventLoop::quit);
            loop.exec();
            repeats.stop();
            quiet.home->onLayoutElementHold(cells[0], false);
            state.ResumeTiming();

            const auto start = std::chrono::steady_clock::now();
            quiet.home->onLayoutElementTapEvent(panel::LayoutElementTapType::action, cells[1]);
            runUntil([&] { return device.kept.contains("MUTE\r\n"); });
            const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
            worst = std::max(worst, taken / replyLimit);
        }
        state.counters["worst_per_reply_limit"] = worst;
        panel::bench::reportRatio("press_after_hold", worst, 1.1);
    }
    panel::Timings::set(saved);
}
BENCHMARK(BM_PressAfterHold)->Iterations(3)->Unit(benchmark::kMillisecond);

const panel::bench::RegisterRatio refreshRatio({"refresh_overlap", "BM_RefreshTwelveDevices", "BM_RefreshOneDevice", 1.5});

} // namespace
