/*
 * Runs start-up once: defaults are installed before loading, so members absent from the save file
 * keep their default values.
 */
#include "match/game_manager.hpp"

#include "match/opponent_level.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"

void GameManager::InitializeGame() {
    if (GameInitialized) {
        return;
    }
    SaveData::InstallDefault();
    SaveLoadManager::LoadGame();
    gamemode = OpponentLevel::Kept();
    RestoreSwitches();
    GameInitialized = true;
}

void GameManager::InitializeGC() {}
