/*
 * Maps levels to names and back, both ways through one switch.
 */
#include "bots/level.hpp"

namespace bots {

const char* LevelName(Level level) noexcept {
    switch (level) {
        case Level::Easy: return "easy";
        case Level::Medium: return "medium";
        case Level::Hard: return "hard";
    }
    // Reached only by a value outside the enumerators.
    return "easy";
}

std::optional<Level> ParseLevel(std::string_view text) noexcept {
    for (const Level level : {Level::Easy, Level::Medium, Level::Hard}) {
        // Case counts: "Hard" finds no level.
        if (text == LevelName(level)) {
            return level;
        }
    }
    return std::nullopt;
}

}  // namespace bots
