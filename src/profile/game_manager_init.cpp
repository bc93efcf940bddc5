#include "match/game_manager.hpp"

#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"

void GameManager::InitializeGame() {
    if (GameInitialized) {
        return;
    }
    SaveData::InstallDefault();
    SaveLoadManager::LoadGame();
    GameInitialized = true;
}

void GameManager::InitializeGC() {}
