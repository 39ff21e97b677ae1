#pragma once

#include <optional>
#include <vector>

namespace panel::bench {

// Both sides' figures of a comparison taken in turn, round by round.
struct RoundsInTurn {
    std::vector<double> measured;
    std::vector<double> baseline;
    std::vector<double> ratios;
};

// Times both sides once a round, the order swapped every round, after one
// warm-up round that is not counted: a busy machine then slows both alike,
// and the median of the rounds' ratios holds when its speed drifts. A side
// gives its time, or none when it failed, which ends the rounds with none.
template<typename Measured, typename Baseline>
std::optional<RoundsInTurn> roundsInTurn(int rounds, Measured&& measured, Baseline&& baseline)
{
    RoundsInTurn taken;
    for (int round = -1; round < rounds; ++round) {
        std::optional<double> a;
        std::optional<double> b;
        if (round % 2 == 0) {
            a = measured();
            b = a ? baseline() : std::nullopt;
        } else {
            b = baseline();
            a = b ? measured() : std::nullopt;
        }
        if (!a || !b)
            return std::nullopt;
        if (round < 0)
            continue;
        taken.measured.push_back(*a);
        taken.baseline.push_back(*b);
        taken.ratios.push_back(*a / *b);
    }
    return taken;
}

} // namespace panel::bench
