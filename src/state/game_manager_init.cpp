#include "state/game_manager.hpp"

#include "platform/core/lifecycle.hpp"
#include "platform/services/prefs.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "state/opponent_level.hpp"

namespace {

/// A game in the background may be ended by the system without a word: the profile and the
/// preferences go to disk first (a write that failed earlier is tried again). Before the
/// profile has been read there is nothing of the player's in memory to write.
void SaveOnBackground(bool background) {
    if (!background || !GameManager::Instance()->GameInitialized) {
        return;
    }
    SaveLoadManager::SaveGame();
    platform::Prefs::Save();
}

}  // namespace

void GameManager::InitializeGame() {
    if (GameInitialized) {
        return;
    }
    static const int listener = platform::Lifecycle::AddListener(SaveOnBackground);
    (void)listener;
    SaveData::InstallDefault();
    SaveLoadManager::LoadGame();
    gamemode = OpponentLevel::Kept();
    RestoreSwitches();
    GameInitialized = true;
}

void GameManager::InitializeGC() {}
