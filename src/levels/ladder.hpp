#pragma once

#include "state/game_manager.hpp"

#include <cstdint>

/// The tables of the level mode and of survival. Every level is one fixed deal (its own seed,
/// so every player meets the same cards) at a table size and an opponent level that rise with
/// the level; survival plays one table after another, each one harder than the last.
///
///   levels 1-3   three seats, Easy opponents
///   levels 4-6   four seats, Medium opponents
///   levels 7-8   four seats, Hard opponents
///   levels 9-10  five seats, Hard opponents
///
///   survival match 1: three seats Easy; 2: three Medium; 3: four Medium; 4: four Hard;
///   5 and on: five seats Hard.
struct LevelTable {
    GamePlayers seats = GamePlayers::three;
    GameDificulty opponents = GameDificulty::easy;
    /// Seeds the deal; 0 leaves the game's random source as it is (survival deals afresh).
    std::uint64_t dealSeed = 0;

    friend constexpr bool operator==(const LevelTable&, const LevelTable&) = default;
};

namespace levels {

/// Number of levels.
inline constexpr int kLevelCount = 10;

/// The table of level `level` (1 to `kLevelCount`); nothing outside that range.
[[nodiscard]] const LevelTable* LevelAt(int level) noexcept;
/// The table of the `match`-th match of a survival run (counted from 1; below 1 reads as 1).
[[nodiscard]] LevelTable SurvivalAt(int match) noexcept;
/// Makes the shared game state play `table`: its seats and opponent level, no entry fee and no
/// prize in coins.
void Prepare(const LevelTable& table);

}  // namespace levels
