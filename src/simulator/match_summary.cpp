/*
 * Sums up a run of matches as one JSON line. Outcomes are added one at a time into running counts
 * and into one list of decision times per level, and nothing is computed until the line is asked
 * for. The rates are then taken over the ended matches alone, while the decision times come from
 * stuck matches too. Adding more outcomes after a line has been made is fine, since making it
 * changes no state.
 */
#include "simulator/match_summary.hpp"

#include "simulator/transcript.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {
namespace {

/// The two-sided 95% point of the normal distribution.
constexpr double kZ95 = 1.959963984540054;

std::string Fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::string RateFields(const char* name, const Proportion& p) {
    return std::string(",\"") + name + "\":" + Fixed(p.rate, 4) + ",\"" + name + "_ci95\":[" + Fixed(p.low, 4) + ',' +
           Fixed(p.high, 4) + ']';
}

}  // namespace

// The interval is centred on a rate pulled towards one half, so it stays useful for small runs and
// extreme rates. For 5 of 10 it is about 0.2366 to 0.7634; for 0 of 10 it is 0 to about 0.2775,
// not a width of zero.
Proportion WilsonInterval(int successes, int trials) {
    if (trials <= 0) {
        return {};
    }
    const double n = trials;
    const double p = successes / n;
    const double z2 = kZ95 * kZ95;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = kZ95 * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
    // Rounding can push a bound slightly outside 0 to 1 when the rate is exactly 0 or 1, hence the
    // clamps.
    return {p, std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Takes its own copy because the selection below reorders it.
double NearestRank(std::vector<double> values, double q) {
    if (values.empty()) {
        return 0.0;
    }
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size())));
    // Ranks count from 1 and indexes from 0: five values at q 0.5 give rank 3, index 2; ten values
    // at q 0.99 give rank 10, index 9. The clamps keep the index inside the list.
    const std::size_t index = std::min(values.size() - 1, rank > 0 ? rank - 1 : 0);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

void MatchSummary::Add(const MatchOutcome& outcome) {
    ++m_played;
    const MatchReport& r = outcome.report;
    if (r.ended) {
        ++m_ended;
        // Seat 0 is the user's; a stuck match counts neither as a win nor as a loss in the rates.
        m_userWins += std::count(r.winners.begin(), r.winners.end(), 0) > 0 ? 1 : 0;
        m_userDorrik += r.dorrik == 0 ? 1 : 0;
    }
    for (std::size_t level = 0; level < m_decisionMs.size(); ++level) {
        const auto& times = outcome.decisionMs[level];
        m_decisionMs[level].insert(m_decisionMs[level].end(), times.begin(), times.end());
    }
}

std::string MatchSummary::Line(int matches, double wallSeconds) const {
    // A match left out (its entry could not be paid, or the run stopped first) was never
    // played: it is no stuck match.
    const int stuck = m_played - m_ended;
    const int unplayed = std::max(matches - m_played, 0);
    const double rate = wallSeconds > 0.0 ? static_cast<double>(matches) / wallSeconds : 0.0;
    std::string line = "{\"matches\":" + std::to_string(matches) + ",\"ended\":" + std::to_string(m_ended) +
                       ",\"stuck\":" + std::to_string(stuck) +
                       (unplayed > 0 ? ",\"unplayed\":" + std::to_string(unplayed) : std::string()) +
                       ",\"wall_seconds\":" + SecondsText(wallSeconds) +
                       ",\"matches_per_second\":" + Fixed(rate, 1);
    line += std::string(",\"opponents\":\"") + bots::LevelName(m_opponents) + "\",\"autoplay\":\"" +
            bots::LevelName(m_autoplay) + '"';
    line += RateFields("user_win_rate", WilsonInterval(m_userWins, m_ended));
    line += RateFields("user_dorrik_rate", WilsonInterval(m_userDorrik, m_ended));
    for (const auto& [name, q] : {std::pair{"decision_ms_p50", 0.5}, std::pair{"decision_ms_p99", 0.99}}) {
        line += std::string(",\"") + name + "\":{";
        bool first = true;
        for (std::size_t level = 0; level < m_decisionMs.size(); ++level) {
            // A level that never decided has no times, so it is left out instead of showing a
            // false 0.
            if (m_decisionMs[level].empty()) {
                continue;
            }
            line += std::string(first ? "" : ",") + '"' + bots::LevelName(static_cast<bots::Level>(level)) +
                    "\":" + Fixed(NearestRank(m_decisionMs[level], q), 4);
            first = false;
        }
        line += '}';
    }
    return line + '}';
}

}  // namespace app
