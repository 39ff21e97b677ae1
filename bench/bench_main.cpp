// Runs every benchmark on one offscreen application, then prints the ratios.
#include "bench/ratio.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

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

// Three decimals, or three figures for a ratio far below one (a share of a
// core, a stall against a limit), which three decimals would show as 0.
std::string figure(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, value != 0 && std::abs(value) < 0.1 ? "%.3g" : "%.3f", value);
    return text;
}

// Keeps the console report and remembers each benchmark's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: written to a file, their escapes would
    // stick to the first RATIO line and hide it from a search for it.
    RatioReporter()
        : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular)
    {
    }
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
            std::printf("RATIO %s %s goal %.3f%s%s\n", ratio.name.c_str(), figure(ratio.value).c_str(), ratio.goal, ratio.beside.empty() ? "" : " ",
                ratio.beside.c_str());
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
