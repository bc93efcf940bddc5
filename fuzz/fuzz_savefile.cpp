// Feeds arbitrary bytes as the save file and loads them the way the game does at start-up.
// Invariants: afterwards the live profile is the one in the file when that file verified (a
// negative balance as zero), and the default profile otherwise; either way the file on disk
// verifies.

#include "fuzz_common.hpp"

#include "platform/services/storage.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

bool SameProfile(const SaveData& a, const SaveData& b) {
    return a.userName == b.userName && a.ProfileImageId == b.ProfileImageId && a.Level == b.Level &&
           a.GamePlayed == b.GamePlayed && a.gameWon == b.gameWon && a.gameLoses == b.gameLoses &&
           a.UserCoins == b.UserCoins && a.LevelUnlocked == b.LevelUnlocked &&
           a.isPlayerUnlocked == b.isPlayerUnlocked && a.DoneRating == b.DoneRating;
}

/// The digest that `record` must carry. Uses the live profile's key, as the game does.
std::string DigestOf(const SaveData& record) {
    const SaveData copy(record.UserCoins, record.LevelUnlocked, record.isPlayerUnlocked, record.ProfileImageId,
                        record.gameWon, record.GamePlayed, record.DoneRating);
    return SaveLoadManager::GetHashedData(copy.ToJson());
}

/// `text` read over a default record, and whether it carries a matching digest.
bool Verifies(const std::string& text, SaveData& record) {
    return record.OverwriteFromJson(text) && record.hashedSaveData == DigestOf(record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::DataFolder();
    fuzz::EmptyDataFolder();
    const std::string input(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(SaveLoadManager::GetFilePath(), std::ios::binary);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
        if (!out) {
            fuzz::Fail("cannot write the input file");
        }
    }

    SaveData::InstallDefault();
    SaveData expected;
    const bool inputVerifies = Verifies(input, expected);
    // A balance is never below zero: a verified file's debt is written off as it loads.
    if (inputVerifies && expected.UserCoins < 0) {
        expected.UserCoins = 0;
    }

    SaveLoadManager::LoadGame();

    const SaveData& live = *SaveData::Instance();
    if (inputVerifies) {
        if (!SameProfile(live, expected)) {
            fuzz::Fail("a verified file did not become the live profile");
        }
    } else if (!SameProfile(live, SaveData())) {
        fuzz::Fail("an unverified file did not reset the profile to the defaults");
    }
    const auto onDisk = platform::Storage::Read(SaveLoadManager::kFileName);
    if (!onDisk) {
        fuzz::Fail("no save file after the load");
    }
    SaveData stored;
    if (!Verifies(*onDisk, stored)) {
        fuzz::Fail("the file on disk does not verify after the load");
    }
    if (!SameProfile(stored, live)) {
        fuzz::Fail("the file on disk and the live profile differ");
    }
    if (!inputVerifies && onDisk->find(live.Password) != std::string::npos) {
        fuzz::Fail("the digest key reached the file");
    }
    SaveData::ReleaseReplacedRecords();
    return 0;
}
