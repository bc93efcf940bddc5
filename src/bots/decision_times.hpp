#pragma once

#include "bots/level.hpp"

#include <array>
#include <chrono>
#include <vector>

namespace bots {

/// The wall time every decision of a computer player took, by level, for the summary of a
/// run of matches. Only measured; nothing in the game reads it. Safe to record from any thread.
class DecisionTimes final {
public:
    static void Record(Level level, double milliseconds);
    /// The times recorded since the last call, by level, and forgets them.
    [[nodiscard]] static std::array<std::vector<double>, kLevelCount> Take();
};

/// Records the wall time from its construction to its destruction as one decision.
class DecisionTimer final {
public:
    explicit DecisionTimer(Level level) noexcept : m_level(level) {}
    ~DecisionTimer();
    DecisionTimer(const DecisionTimer&) = delete;
    DecisionTimer& operator=(const DecisionTimer&) = delete;

private:
    Level m_level;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

}  // namespace bots
