// Runs every benchmark on one offscreen application, then prints the ratios.
#include "bench/ratio.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace panel::bench {

std::vector<RatioGoal>& ratioGoals()
{
    static std::vector<RatioGoal> goals;
    return goals;
}

std::vector<MeasuredRatio>& measuredRatios()
{
    static std::vector<MeasuredRatio> ratios;
    return ratios;
}

namespace {

// Keeps the console report and remembers each benchmark's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    void printRatios() const
    {
        for (const RatioGoal& goal : ratioGoals()) {
            const auto measured = m_times.find(goal.measured);
            const auto baseline = m_times.find(goal.baseline);
            if (measured == m_times.end() || baseline == m_times.end() || baseline->second <= 0)
                continue;
            std::printf("RATIO %s %.3f goal %.3f\n", goal.name.c_str(), measured->second / baseline->second, goal.goal);
        }
        for (const MeasuredRatio& ratio : measuredRatios()) {
            std::printf("RATIO %s %.3f goal %.3f\n", ratio.name.c_str(), ratio.value, ratio.goal);
            if (ratio.old)
                std::printf("WAS %s %.3f goal %.3f\n", ratio.name.c_str(), ratio.old->value, ratio.old->goal);
        }
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace
} // namespace panel::bench

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    panel::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
