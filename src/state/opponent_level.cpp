/*
 * Carries the computer players' level between the preference store, the shared `gamemode` and the
 * bots' own enum. Choose writes the first two, while Kept reads just the store and Current just
 * `gamemode`, so neither getter brings the two into step. Values outside the three levels, `none`
 * included, come out as easy.
 */
#include "state/opponent_level.hpp"

#include "platform/services/prefs.hpp"

namespace {

GameDificulty Normalised(GameDificulty level) noexcept {
    return level == GameDificulty::Medium || level == GameDificulty::Hard ? level : GameDificulty::easy;
}

}  // namespace

GameDificulty OpponentLevel::Kept() {
    const int value = platform::Prefs::GetInt(kPrefKey, static_cast<int>(GameDificulty::easy));
    switch (value) {
        case static_cast<int>(GameDificulty::Medium): return GameDificulty::Medium;
        case static_cast<int>(GameDificulty::Hard): return GameDificulty::Hard;
        default: return GameDificulty::easy;
    }
}

void OpponentLevel::Choose(GameDificulty level) {
    level = Normalised(level);
    GameManager::Instance()->gamemode = level;
    // The key is tested first so that a first choice is stored even if it equals what GetInt gives
    // for a missing key. Choosing the kept level again writes nothing.
    if (!platform::Prefs::HasKey(kPrefKey) || platform::Prefs::GetInt(kPrefKey) != static_cast<int>(level)) {
        platform::Prefs::SetInt(kPrefKey, static_cast<int>(level));
    }
}

GameDificulty OpponentLevel::Current() { return Normalised(GameManager::Instance()->gamemode); }

bots::Level OpponentLevel::ToBots(GameDificulty level) noexcept {
    switch (level) {
        case GameDificulty::Medium: return bots::Level::Medium;
        case GameDificulty::Hard: return bots::Level::Hard;
        case GameDificulty::none:
        case GameDificulty::easy: return bots::Level::Easy;
    }
    // Reached just by a value outside the enumerators; with no `default`, compilers can warn here
    // when a level is added.
    return bots::Level::Easy;
}

GameDificulty OpponentLevel::FromBots(bots::Level level) noexcept {
    switch (level) {
        case bots::Level::Medium: return GameDificulty::Medium;
        case bots::Level::Hard: return GameDificulty::Hard;
        case bots::Level::Easy: return GameDificulty::easy;
    }
    return GameDificulty::easy;
}

const char* OpponentLevel::Caption(GameDificulty level) noexcept {
    switch (Normalised(level)) {
        case GameDificulty::Medium: return "MEDIUM";
        case GameDificulty::Hard: return "HARD";
        default: return "EASY";
    }
}
