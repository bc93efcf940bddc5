/*
 * Forwards each tooling call straight to SaveLoadManager, with no state of its own.
 */
#include "profile/save_data_editor.hpp"

#include "profile/save_load_manager.hpp"

void SaveDataEditor::LoadGameData() { SaveLoadManager::LoadGame(); }
void SaveDataEditor::SaveGameData() { SaveLoadManager::SaveGame(); }
void SaveDataEditor::DeleteGameData() { SaveLoadManager::ResetSavedGame(); }
