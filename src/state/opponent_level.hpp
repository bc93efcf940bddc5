#pragma once

#include "bots/level.hpp"
#include "state/game_manager.hpp"

/// The computer players' level: chosen in the table setup, kept in the preference store
/// under "OpponentLevel" (the `GameDificulty` value) and carried to the table by
/// `GameManager.gamemode`. No choice, or a kept value that is not a level, is Easy.
struct OpponentLevel {
    static constexpr const char* kPrefKey = "OpponentLevel";

    /// The level kept in the preferences.
    [[nodiscard]] static GameDificulty Kept();
    /// Makes `level` the level of the next tables and keeps it.
    static void Choose(GameDificulty level);
    /// The level the next table plays at (`GameManager.gamemode`).
    [[nodiscard]] static GameDificulty Current();

    [[nodiscard]] static bots::Level ToBots(GameDificulty level) noexcept;
    [[nodiscard]] static GameDificulty FromBots(bots::Level level) noexcept;
    /// "EASY", "MEDIUM" or "HARD", as the table shows it.
    [[nodiscard]] static const char* Caption(GameDificulty level) noexcept;
};
