#pragma once

#include "simulator/match_runner.hpp"
#include "bots/level.hpp"

#include <array>
#include <string>
#include <vector>

namespace app {

/// A proportion with its 95% confidence interval (Wilson score interval).
struct Proportion {
    double rate = 0.0;
    double low = 0.0;
    double high = 1.0;
};

/// `successes` of `trials` with the Wilson score interval at 95%; no trials: 0 in [0, 1].
[[nodiscard]] Proportion WilsonInterval(int successes, int trials);
/// The `q`-quantile (0 < q <= 1) of `values` by the nearest rank; 0 when there are none.
[[nodiscard]] double NearestRank(std::vector<double> values, double q);

/// The summary line of a run of matches: counts, the user's seat's results with their
/// intervals, and the decision times of each level that decided.
class MatchSummary final {
public:
    MatchSummary(bots::Level opponents, bots::Level autoplay) : m_opponents(opponents), m_autoplay(autoplay) {}

    void Add(const MatchOutcome& outcome);
    [[nodiscard]] int Ended() const noexcept { return m_ended; }
    /// Matches added, ended or not.
    [[nodiscard]] int Played() const noexcept { return m_played; }
    /// The JSON line for a run of `matches` matches that took `wallSeconds`.
    [[nodiscard]] std::string Line(int matches, double wallSeconds) const;

private:
    bots::Level m_opponents;
    bots::Level m_autoplay;
    int m_ended = 0;
    int m_played = 0;
    int m_userWins = 0;
    int m_userDorrik = 0;
    std::array<std::vector<double>, bots::kLevelCount> m_decisionMs;
};

}  // namespace app
