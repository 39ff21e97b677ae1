// The start of a configuration's triggers through the real home controller:
// leaving the edit mode opens every trigger's UDP link on 127.0.0.1, from
// the switch until each has logged its link open, on the processor time of
// the window's thread, where the links open (wall time would charge the
// larger side for the turns a busy machine gives others). 500 triggers
// against 50, taken in turn: the start grows with their number, so the
// ratio stays at or below ten; a cost per trigger that grows with their
// number shows above it.
#include "bench/child_program.h"
#include "bench/cpu_time.h"
#include "bench/ratio.h"
#include "bench/rounds_in_turn.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/app/root/home_registration.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/trigger/trigger.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/notifiable_memory_output.h"
#include "panel_app/views/home/home_logic.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr int fewTriggers = 50;
constexpr int manyTriggers = 500;
constexpr int triggerRounds = 7;

// The panel's home with its log to a folder of its own and the console to
// /dev/null; counts the trigger links that have opened.
class TriggerHome {
public:
    TriggerHome()
    {
        std::fflush(stdout);
        m_savedStdout = ::dup(1);
        std::freopen("/dev/null", "w", stdout);
        panel::LogFactory::init(m_logs.path());
        m_opened = panel::NotifiableMemoryOutput::subscriber([this](const panel::OutputEvent& event) {
            const QString& line = event.lines.first();
            if (line.contains(QLatin1StringView("[#Protocol.udp(")) && line.contains(QLatin1StringView(" Connected to ")))
                ++opened;
        });
        panel::LogFactory::memoryOutput()->addSubscriber(m_opened);
        state = &panel::StateContainer::instance().put(std::make_unique<panel::AppLogic>());
        home = &panel::registerHome();
    }
    ~TriggerHome()
    {
        QCoro::waitFor(home->releaseAllResource());
        panel::StateContainer::instance().reset();
        panel::LogFactory::memoryOutput()->removeSubscriber(m_opened);
        QCoro::waitFor(panel::LogFactory::destroy());
        std::fflush(stdout);
        ::dup2(m_savedStdout, 1);
        ::close(m_savedStdout);
    }

    // Milliseconds of this thread's processor time from leaving the edit
    // mode with `count` new triggers until all their links are open; none
    // when they did not open in time.
    std::optional<double> start(int count)
    {
        // In the edit mode nothing runs; the configuration is put in there.
        state->setEditable(true);
        auto config = std::make_shared<panel::TouchConfig>();
        ++m_round;
        for (int i = 0; i < count; ++i) {
            // Port 0: each link binds a port of the system's choice.
            auto trigger = std::make_shared<panel::Trigger>(panel::Trigger::Options{.uuid = QStringLiteral("trigger-%1-%2").arg(m_round).arg(i),
                .name = QStringLiteral("Trigger %1").arg(i),
                .ip = QStringLiteral("127.0.0.1"),
                .port = 0,
                .command = QStringLiteral("GO"),
                .protocol = panel::Protocol::udp});
            config->triggers.insert(trigger->uuid, trigger);
        }
        config->pages << std::make_shared<panel::TouchPage>(panel::TouchPage::Options{.layout = std::make_shared<panel::TouchLayout>()});
        QCoro::waitFor(state->setConfig(config));
        opened = 0;
        const double begin = panel::bench::threadCpuSeconds();
        home->onEditableChanged();
        if (!panel::bench::runEventsUntil([&] { return opened >= count; }, 60s))
            return std::nullopt;
        const double ms = (panel::bench::threadCpuSeconds() - begin) * 1e3;
        // Back to editing: the links close before the next round.
        home->onEditableChanged();
        panel::bench::runEventsUntil([] { return false; }, 200ms);
        return ms;
    }

    panel::AppLogic* state = nullptr;
    panel::HomeLogic* home = nullptr;
    int opened = 0;

private:
    QTemporaryDir m_logs;
    int m_savedStdout = -1;
    int m_round = 0;
    panel::NotifiableMemoryOutput::Subscriber m_opened;
};

void BM_TriggerStartManyAgainstFew(benchmark::State& state)
{
    std::optional<panel::bench::RoundsInTurn> taken;
    {
        TriggerHome home;
        for (auto _ : state)
            taken = panel::bench::roundsInTurn(
                triggerRounds, [&] { return home.start(manyTriggers); }, [&] { return home.start(fewTriggers); });
    }
    if (!taken) {
        state.SkipWithError("the triggers' links did not open");
        return;
    }
    state.counters["many_ms"] = panel::bench::median(taken->measured);
    state.counters["few_ms"] = panel::bench::median(taken->baseline);
    panel::bench::reportRatio("trigger_start_500_against_50", panel::bench::median(taken->ratios), 10);
}
BENCHMARK(BM_TriggerStartManyAgainstFew)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
