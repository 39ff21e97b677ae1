#pragma once

#include <string>
#include <vector>

namespace panel::bench {

// A comparison printed at the end of the run as
// "RATIO <name> <measured/baseline> goal <goal>": absolute times vary
// between machines, a ratio against a baseline of the same run does not.
struct RatioGoal {
    std::string name;
    std::string measured; // benchmark names as Google Benchmark reports them
    std::string baseline;
    double goal;
};

std::vector<RatioGoal>& ratioGoals();

struct RegisterRatio {
    explicit RegisterRatio(RatioGoal goal) { ratioGoals().push_back(std::move(goal)); }
};

// A ratio a benchmark works out itself, printed with the others: the
// process benchmarks pair their runs one by one and report the median of
// the pairs' ratios, which holds when the machine's speed drifts.
// `beside`, when given, is printed at the end of the ratio's line: a figure
// a reader needs beside the ratio, such as the time it stands for.
struct MeasuredRatio {
    std::string name;
    double value;
    double goal;
    std::string beside;
};

std::vector<MeasuredRatio>& measuredRatios();

inline void reportRatio(std::string name, double value, double goal, std::string beside = {})
{
    measuredRatios().push_back({std::move(name), value, goal, std::move(beside)});
}

} // namespace panel::bench
