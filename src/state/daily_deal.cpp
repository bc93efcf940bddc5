/*
 * Turns a date into a deal seed and keeps the armed date in one process-wide string, whose
 * emptiness means nothing is armed. Arming also sets the shared game manager to a free four-seat
 * Hard table; disarming puts back just the opponents' level.
 */
#include "state/daily_deal.hpp"

#include "state/game_manager.hpp"
#include "state/opponent_level.hpp"

namespace {

std::string& ArmedDate() {
    static std::string date;
    return date;
}

}  // namespace

std::uint64_t DailyDeal::SeedFor(std::string_view date) noexcept {
    // FNV-1a over the date: the same on every device, different from day to day.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : date) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

void DailyDeal::Arm(std::string date) {
    ArmedDate() = std::move(date);
    GameManager* gm = GameManager::Instance();
    gm->online = 0;
    gm->Gameplayers = GamePlayers::Four;
    gm->EntryFee = 0;
    gm->PrizeAmount = 0;
    gm->gamemode = GameDificulty::Hard;
}

void DailyDeal::Disarm() {
    // Without this return, a call with nothing armed would overwrite the level in the game
    // manager.
    if (ArmedDate().empty()) {
        return;
    }
    ArmedDate().clear();
    GameManager::Instance()->gamemode = OpponentLevel::Kept();
}

bool DailyDeal::Armed() noexcept { return !ArmedDate().empty(); }

const std::string& DailyDeal::Date() noexcept { return ArmedDate(); }
