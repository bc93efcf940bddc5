/*
 * Decides which levels are open and stores results in two places: unlocked levels in the profile,
 * best places in the preferences. Survival scores go through the statistics. Recording only ever
 * improves a level's standing, so replays cannot lose progress.
 */
#include "levels/progress.hpp"

#include "levels/ladder.hpp"
#include "platform/services/prefs.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "profile/statistics.hpp"

#include <algorithm>
#include <string>

namespace levels {
namespace {

std::string BestPlaceKey(int level) { return "LevelBestPlace" + std::to_string(level); }

}  // namespace

bool IsOpen(int level) { return LevelAt(level) != nullptr && level <= SaveData::Instance()->LevelUnlocked; }

int BestPlace(int level) {
    if (!IsOpen(level)) {
        return 0;  // a level not yet open has never been played: a place in the store is forged
    }
    const int place = platform::Prefs::GetInt(BestPlaceKey(level), 0);
    return place == 1 || place == 2 ? place : 0;
}

bool RecordLevel(int level, int place) {
    if (LevelAt(level) == nullptr || (place != 1 && place != 2)) {
        return false;
    }
    const int best = BestPlace(level);
    // 0 means no place yet, and a smaller place is better: a 2nd after a 1st changes nothing.
    if (best == 0 || place < best) {
        platform::Prefs::SetInt(BestPlaceKey(level), place);
    }
    SaveData* profile = SaveData::Instance();
    // Passing level 10 stays at 10, and passing level 2 with 7 unlocked leaves 7.
    const int next = std::min(level + 1, kLevelCount);
    if (profile->LevelUnlocked < next) {
        profile->LevelUnlocked = next;
    }
    SaveLoadManager::SaveGame();
    return true;
}

int SurvivalBest() { return Statistics::Live().SurvivalBest(); }

bool RecordSurvival(int survived) {
    // Compared before recording, as afterwards the score would be measured against itself.
    const bool best = survived > SurvivalBest();
    Statistics::Live().RecordSurvivalRun(survived);
    Statistics::Save();
    return best;
}

}  // namespace levels
