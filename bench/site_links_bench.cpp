// A site at the editors' bounds, 512 TCP devices with their keep-alive,
// run by the panel's own runtime in this process (its log written to a
// folder of its own, as the program writes it):
// - its first keep-alive, every link to open at once: the window thread's
//   longest turn while they open, against the 20 ms a turn may spend on
//   links, and its processor time at rest per device and tick, at 256
//   and at 512 devices (the devices answer from a thread of their own);
// - every device refusing its connection, the keep-alive and the state
//   refresh of a page of twelve of them every second: the processor and
//   the log it takes, at rest between two attempts and over a window with
//   one attempt of every device.
#include "bench/cpu_time.h"
#include "bench/ratio.h"

#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/device/touch_device.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/views/home/runtime/links/device_links.h"
#include "panel_app/views/home/runtime/panel_runtime.h"
#include "panel_app/views/home/runtime/running_configuration.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr int siteDevices = 512;
// What a turn of the window thread may spend on opening links.
constexpr std::chrono::milliseconds turnAim{20};

using panel::bench::cpuSeconds;

// Runs the event loop for `duration`, or until `done` (looked at every 10 ms).
void runFor(
    std::chrono::milliseconds duration, const std::function<bool()>& done = [] { return false; })
{
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    look.start(10);
    loop.exec();
}

// Devices that answer every line with "OK", on a thread of their own: their
// work is not the window thread's.
class AnsweringDevices {
public:
    AnsweringDevices()
    {
        std::promise<quint16> listening;
        m_thread.reset(QThread::create([this, &listening] {
            QEventLoop loop;
            m_loop = &loop;
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
                while (QTcpSocket* socket = server.nextPendingConnection()) {
                    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                        const qsizetype count = socket->readAll().count("\r\n");
                        lines += count;
                        for (qsizetype i = 0; i < count; ++i)
                            socket->write("OK\r\n");
                    });
                }
            });
            listening.set_value(server.serverPort());
            loop.exec();
        }));
        m_thread->start();
        port = listening.get_future().get();
    }
    ~AnsweringDevices()
    {
        QMetaObject::invokeMethod(m_loop, &QEventLoop::quit, Qt::QueuedConnection);
        m_thread->wait();
    }
    AnsweringDevices(const AnsweringDevices&) = delete;
    AnsweringDevices& operator=(const AnsweringDevices&) = delete;

    // The processor time of the devices' thread so far, in seconds.
    double cpu() const
    {
        double seconds = 0;
        QMetaObject::invokeMethod(
            m_loop, [&seconds] { seconds = cpuSeconds(CLOCK_THREAD_CPUTIME_ID); }, Qt::BlockingQueuedConnection);
        return seconds;
    }

    quint16 port = 0;
    std::atomic<qint64> lines{0};

private:
    std::unique_ptr<QThread> m_thread;
    QEventLoop* m_loop = nullptr;
};

// The panel's runtime over a configuration, its log in a folder of its own
// and its console in /dev/null.
class QuietRuntime {
public:
    QuietRuntime()
    {
        std::fflush(stdout);
        m_savedStdout = ::dup(1);
        std::freopen("/dev/null", "w", stdout);
        panel::LogFactory::init(m_logs.path());
        runtime = std::make_unique<panel::PanelRuntime>(panel::PanelRuntime::Ports{
            .sideLight = {.turnOn = [](const panel::TouchColor&) {}, .turnOff = [] {}},
            .failureNotice = [this](const QString&) { ++notices; },
        });
    }
    ~QuietRuntime()
    {
        QCoro::waitFor(runtime->releaseAll());
        runtime.reset();
        QCoro::waitFor(panel::LogFactory::destroy());
        std::fflush(stdout);
        ::dup2(m_savedStdout, 1);
        ::close(m_savedStdout);
    }
    QuietRuntime(const QuietRuntime&) = delete;
    QuietRuntime& operator=(const QuietRuntime&) = delete;

    // The bytes of the log files so far.
    qint64 logBytes() const
    {
        qint64 bytes = 0;
        for (const QFileInfo& file : QDir(m_logs.path() + QStringLiteral("/logs")).entryInfoList(QDir::Files))
            bytes += file.size();
        return bytes;
    }

    std::unique_ptr<panel::PanelRuntime> runtime;
    int notices = 0;

private:
    QTemporaryDir m_logs;
    int m_savedStdout = -1;
};

panel::TouchDevice siteDevice(int index, quint16 port)
{
    return panel::TouchDevice({.name = QStringLiteral("Room %1 display").arg(index, 3, 10, QLatin1Char('0')),
        .uuid = QStringLiteral("uuid-%1").arg(index),
        .ip = QStringLiteral("127.0.0.1"),
        .port = port,
        .protocol = panel::Protocol::tcp,
        .survivalInterval = 1,
        .activateCommands = QStringLiteral("PING")});
}

// The first keep-alive of the site: the longest turn of the window thread
// (the longest gap between two runs of a timer of no interval) from just
// before it to the last device's answer; then 5 s at rest.
void BM_SiteFirstKeepAlive(benchmark::State& state)
{
    const int devices = static_cast<int>(state.range(0));
    for (auto _ : state) {
        AnsweringDevices answering;
        QuietRuntime quiet;
        auto config = std::make_shared<panel::TouchConfig>();
        for (int i = 0; i < devices; ++i) {
            const panel::TouchDevice device = siteDevice(i, answering.port);
            config->devices.insert(device.uuid, device);
        }
        quiet.runtime->setOpenConfig(config);
        quiet.runtime->running().startKeepAlive();

        QElapsedTimer sinceTurn;
        qint64 longestNs = 0;
        // The same in the window thread's processor time: what the turn
        // cost, however busy the machine.
        double turnCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        double longestCpu = 0;
        QTimer turns;
        turns.setInterval(0);
        QObject::connect(&turns, &QTimer::timeout, &turns, [&] {
            longestNs = std::max(longestNs, sinceTurn.nsecsElapsed());
            sinceTurn.start();
            const double now = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            longestCpu = std::max(longestCpu, now - turnCpu);
            turnCpu = now;
        });
        sinceTurn.start();
        turns.start();
        runFor(10s, [&] { return answering.lines >= devices; });
        runFor(100ms);
        turns.stop();
        if (answering.lines < devices) {
            state.SkipWithError("the devices did not all get their keep-alive");
            return;
        }
        const qint64 linesAtRest = answering.lines;
        const double devicesBefore = answering.cpu();
        const double cpuBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        runFor(5s);
        const double cpuMs = (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore - (answering.cpu() - devicesBefore)) * 1000;
        const auto ticks = static_cast<double>(answering.lines - linesAtRest);
        state.counters["longest_turn_ms"] = static_cast<double>(longestNs) / 1e6;
        state.counters["longest_turn_cpu_ms"] = longestCpu * 1000;
        state.counters["turn_budget_ms"] = static_cast<double>(panel::Timings::current().linkOpenTurn.count());
        const double perDeviceTick = ticks > 0 ? cpuMs / ticks : 0;
        state.counters["rest_cpu_ms_per_device_tick"] = perDeviceTick;
        state.counters["keep_alives_at_rest"] = ticks;
        // The turn against what the links may spend of it; the cost of a
        // device's tick at the site's bound against half as many devices
        // (a cost that grew with the number of devices would bend the line).
        static double halfSitePerDeviceTick = 0;
        if (devices == siteDevices / 2)
            halfSitePerDeviceTick = perDeviceTick;
        if (devices == siteDevices) {
            panel::bench::reportRatio("site_first_keep_alive_turn", longestCpu * 1000 / static_cast<double>(turnAim.count()), 1.5);
            if (halfSitePerDeviceTick > 0)
                panel::bench::reportRatio("site_rest_per_device", perDeviceTick / halfSitePerDeviceTick, 1.2);
        }
    }
}
BENCHMARK(BM_SiteFirstKeepAlive)->Arg(256)->Arg(siteDevices)->Iterations(1)->Unit(benchmark::kMillisecond);

// Every device refuses: the keep-alive and the refresh ask every second.
// The first attempt at 1 s pauses each for 10 s, the second at 11 s for 20 s.
void BM_RefusedSite(benchmark::State& state)
{
    for (auto _ : state) {
        // Ports nothing listens on, one per device.
        QList<quint16> ports;
        for (int i = 0; i < siteDevices; ++i) {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            ports << server.serverPort();
        }
        QuietRuntime quiet;
        auto config = std::make_shared<panel::TouchConfig>();
        config->stateRefreshInterval = 1;
        auto layout = std::make_shared<panel::TouchLayout>();
        for (int i = 0; i < siteDevices; ++i) {
            const panel::TouchDevice device = siteDevice(i, ports[i]);
            config->devices.insert(device.uuid, device);
            if (i < 12) {
                layout->elements << std::make_shared<panel::TouchLayoutElement>(panel::TouchLayoutElement::Options{
                    .button = std::make_shared<panel::SetAndGetTouchButton>(panel::SetAndGetTouchButton::Options{.device = device.uuid,
                        .getCommand = QStringLiteral("PWR?"),
                        .expResponses = {QStringLiteral("ON")}})});
            }
        }
        auto page = std::make_shared<panel::TouchPage>(panel::TouchPage::Options{.layout = layout});
        config->pages << page;
        quiet.runtime->setOpenConfig(config);
        quiet.runtime->showPage(page);
        quiet.runtime->running().startOrStopRefreshTimer();
        quiet.runtime->running().startKeepAlive();

        const auto measure = [&](std::chrono::milliseconds length, const char* name) {
            const double cpuBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            const qint64 logBefore = quiet.logBytes();
            runFor(length);
            const double seconds = std::chrono::duration<double>(length).count();
            state.counters[std::string(name) + "_cpu_percent"] = (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore) / seconds * 100;
            state.counters[std::string(name) + "_log_kib_s"] = static_cast<double>(quiet.logBytes() - logBefore) / 1024 / seconds;
        };
        runFor(2s);
        measure(8500ms, "rest");
        measure(20s, "attempt");
        state.counters["toasts"] = quiet.notices;
    }
}
BENCHMARK(BM_RefusedSite)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
