#pragma once

/// Tooling entry points for the save file; nothing in the game calls them.
class SaveDataEditor final {
public:
    static void LoadGameData();
    static void SaveGameData();
    static void DeleteGameData();
};
