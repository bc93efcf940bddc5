#pragma once

#include "profile/statistics.hpp"

#include <cstdint>
#include <string_view>

/// The player's level: experience earned by every finished match, more for a better place and
/// harder opponents. Level n starts at 100 x n x (n - 1) points (200 for level 2, 600 for 3,
/// 1,200 for 4, ...), so each level asks for a little more than the one before.
namespace experience {

/// Points one finished match earns: 100, 70, 40 or 20 by place, times 1, 1.5 or 2 for easy,
/// medium or hard opponents (any other name counts as easy).
[[nodiscard]] int ForMatch(Statistics::Place place, std::string_view opponents) noexcept;
/// The level reached with `points` (1 from 0 points; at most 999).
[[nodiscard]] int LevelOf(std::int64_t points) noexcept;
/// The points at which `level` starts.
[[nodiscard]] std::int64_t LevelStart(int level) noexcept;
/// How far `points` have gone from the start of their level to the next, 0 up to below 1.
[[nodiscard]] float Progress(std::int64_t points) noexcept;

}  // namespace experience
