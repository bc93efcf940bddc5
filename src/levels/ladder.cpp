/*
 * Holds the fixed tables of the levels and of survival, and copies a chosen one into the shared
 * game state. `LevelAt` and `SurvivalAt` only look up; `Prepare` is what changes the state, and it
 * leaves the deal seed to its caller.
 */
#include "levels/ladder.hpp"

#include <array>

namespace levels {
namespace {

// The deals were chosen so that a Hard player in the user's seat passes a little less often
// from one level to the next (bench/levels measures it).
constexpr std::array<LevelTable, kLevelCount> kLevels = {{
    {GamePlayers::three, GameDificulty::easy, 0x4C31A001},
    {GamePlayers::three, GameDificulty::easy, 0x4C31A002},
    {GamePlayers::three, GameDificulty::easy, 0x4C31A003},
    {GamePlayers::Four, GameDificulty::Medium, 0x4C310403},
    {GamePlayers::Four, GameDificulty::Medium, 0x4C310422},
    {GamePlayers::Four, GameDificulty::Medium, 0x4C310421},
    {GamePlayers::Four, GameDificulty::Hard, 0x4C31071A},
    {GamePlayers::Four, GameDificulty::Hard, 0x4C310814},
    {GamePlayers::Five, GameDificulty::Hard, 0x4C31091C},
    {GamePlayers::Five, GameDificulty::Hard, 0x4C310A10},
}};

// Seed 0 in each row means that survival has no fixed deal.
constexpr std::array<LevelTable, 5> kSurvival = {{
    {GamePlayers::three, GameDificulty::easy, 0},
    {GamePlayers::three, GameDificulty::Medium, 0},
    {GamePlayers::Four, GameDificulty::Medium, 0},
    {GamePlayers::Four, GameDificulty::Hard, 0},
    {GamePlayers::Five, GameDificulty::Hard, 0},
}};

}  // namespace

// The result points into the constant table, so it stays valid and nobody frees it. Level 0 gives
// null, which `LevelMatch` takes as survival.
const LevelTable* LevelAt(int level) noexcept {
    if (level < 1 || level > kLevelCount) {
        return nullptr;
    }
    return &kLevels[static_cast<std::size_t>(level - 1)];
}

LevelTable SurvivalAt(int match) noexcept {
    // Matches past the end stay on the last row: match 7 gives index 6, which is held at 4.
    const int index = match < 1 ? 0 : match - 1;
    const std::size_t last = kSurvival.size() - 1;
    return kSurvival[static_cast<std::size_t>(index) < last ? static_cast<std::size_t>(index) : last];
}

void Prepare(const LevelTable& table) {
    GameManager* gm = GameManager::Instance();
    gm->Gameplayers = table.seats;
    gm->gamemode = table.opponents;
    // Clears amounts that an earlier match may have left in the shared state.
    gm->EntryFee = 0;
    gm->PrizeAmount = 0;
    gm->BetAmount = 0;
}

}  // namespace levels
