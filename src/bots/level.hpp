#pragma once

#include <optional>
#include <string_view>

namespace bots {

/// How a computer player chooses its cards. Easy is the table's own random player.
enum class Level { Easy = 0, Medium = 1, Hard = 2 };

inline constexpr int kLevelCount = 3;

/// "easy", "medium" or "hard": the name on the command line and in the match summary.
[[nodiscard]] const char* LevelName(Level level) noexcept;
/// The level named `text` (the names of `LevelName`), or nothing.
[[nodiscard]] std::optional<Level> ParseLevel(std::string_view text) noexcept;

}  // namespace bots
