/*
 * Turns a finished match into points, and a points total into a level and the fraction of that
 * level covered. `LevelStart` is the single source of the thresholds; `LevelOf` and `Progress`
 * both build on it.
 */
#include "profile/experience.hpp"

#include <algorithm>

namespace experience {

namespace {
constexpr int kTopLevel = 999;
}  // namespace

int ForMatch(Statistics::Place place, std::string_view opponents) noexcept {
    int points = 0;
    switch (place) {
        case Statistics::Place::First: points = 100; break;
        case Statistics::Place::Second: points = 70; break;
        case Statistics::Place::Neither: points = 40; break;
        case Statistics::Place::Dorrik: points = 20; break;
    }
    // Counted in halves to stay in integers: second place against medium opponents gives 70 * 3 /
    // 2 = 105.
    const int halves = opponents == "hard" ? 4 : opponents == "medium" ? 3 : 2;
    return points * halves / 2;
}

std::int64_t LevelStart(int level) noexcept {
    const std::int64_t n = std::clamp(level, 1, kTopLevel);
    return 100 * n * (n - 1);
}

int LevelOf(std::int64_t points) noexcept {
    int level = 1;
    // 599 points stay at level 2 and 600 reach level 3; negative totals stay at level 1.
    while (level < kTopLevel && points >= LevelStart(level + 1)) {
        ++level;
    }
    return level;
}

float Progress(std::int64_t points) noexcept {
    const int level = LevelOf(points);
    if (level >= kTopLevel) {
        return 0.0f;
    }
    const std::int64_t from = LevelStart(level);
    const std::int64_t span = LevelStart(level + 1) - from;
    // With 400 points, level 2 starts at 200 and spans 400, giving 0.5.
    return static_cast<float>(static_cast<double>(std::max<std::int64_t>(points - from, 0)) / static_cast<double>(span));
}

}  // namespace experience
