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

} // namespace panel::bench
