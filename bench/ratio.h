#pragma once

#include <optional>
#include <string>
#include <vector>

namespace panel::bench {

// A comparison printed at the end of the run as
// "RATIO <name> <measured/baseline> goal <goal>": absolute times vary
// between machines, a ratio against a baseline of the same run does not.
// A comparison whose baseline changed names the benchmark of the baseline
// before too: its ratio prints beside, as "WAS <name> <ratio> goal <goal>".
struct RatioGoal {
    std::string name;
    std::string measured; // benchmark names as Google Benchmark reports them
    std::string baseline;
    double goal;
    std::optional<std::string> baselineBefore = std::nullopt;
};

std::vector<RatioGoal>& ratioGoals();

struct RegisterRatio {
    explicit RegisterRatio(RatioGoal goal) { ratioGoals().push_back(std::move(goal)); }
};

// A ratio a benchmark works out itself, printed with the others: the
// process benchmarks pair their runs one by one and report the median of
// the pairs' ratios, which holds when the machine's speed drifts.
// A comparison whose baseline changed also prints, for a while, its figure
// against the baseline before, as "WAS <name> <ratio> goal <old goal>", so
// that a run can be set beside the runs before the change.
struct OldBaseline {
    double value;
    double goal;
};

// `beside`, when given, is printed at the end of the ratio's line: a figure
// a reader needs beside the ratio, such as the time it stands for.
struct MeasuredRatio {
    std::string name;
    double value;
    double goal;
    std::optional<OldBaseline> old;
    std::string beside;
};

std::vector<MeasuredRatio>& measuredRatios();

inline void reportRatio(std::string name, double value, double goal, std::optional<OldBaseline> old = std::nullopt, std::string beside = {})
{
    measuredRatios().push_back({std::move(name), value, goal, old, std::move(beside)});
}

} // namespace panel::bench
