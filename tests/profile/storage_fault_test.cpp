#include "profile_fixture.hpp"

#include <gtest/gtest.h>

#include <fstream>

using namespace profile_test;
using platform::LogLevel;
using platform::Storage;

using StorageFaults = ProfileTest;

namespace {

int Errors(const platform::LogCapture& log) {
    int n = 0;
    for (const auto& line : log.Lines()) {
        n += line.level == LogLevel::Error ? 1 : 0;
    }
    return n;
}

void FailEveryWrite() {
    Storage::SetWriteFault([](std::string_view) { return std::string("No space left on device"); });
}

}  // namespace

TEST_F(StorageFaults, FullDiskKeepsTheOldFileAndTheProfileInMemory) {
    SaveData::Instance()->UserCoins = 5000;
    SaveLoadManager::SaveGame();
    const std::string before = FileText();
    m_log.Clear();

    FailEveryWrite();
    SaveData::Instance()->UserCoins = 7000;
    SaveLoadManager::SaveGame();
    EXPECT_EQ(Errors(m_log), 1);
    EXPECT_FALSE(m_log.Contains("Saving Contents")) << "a failed write is not reported as saved";
    EXPECT_EQ(FileText(), before);
    EXPECT_TRUE(FileVerifies());

    // Callers load right after saving; the older file must not roll the profile back.
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance()->UserCoins, 7000);
    EXPECT_EQ(m_log.Count(kChanges), 0);
    EXPECT_EQ(Errors(m_log), 2) << "one error line per failed write";
    EXPECT_EQ(FileText(), before);

    SaveData::Instance()->UserCoins = 7100;
    SaveLoadManager::SaveGame();
    EXPECT_EQ(Errors(m_log), 3);

    // Space again: the next load writes the profile in memory instead of reading the stale file.
    Storage::SetWriteFault({});
    m_log.Clear();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(Errors(m_log), 0);
    EXPECT_EQ(SaveData::Instance()->UserCoins, 7100);
    EXPECT_EQ(FileJson()["UserCoins"], 7100);
    EXPECT_TRUE(FileVerifies());

    // And from then on the file is read as usual.
    SaveData::InstallDefault();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance()->UserCoins, 7100);
}

TEST_F(StorageFaults, FirstLaunchWithoutWritableStorageKeepsPlaying) {
    FailEveryWrite();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(Errors(m_log), 1);
    EXPECT_FALSE(m_log.Contains("New Save Game File Created"));
    EXPECT_FALSE(std::filesystem::exists(scratch() / "SaveFile.json"));
    SaveData::Instance()->UserCoins = 2600;
    SaveLoadManager::SaveGame();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance()->UserCoins, 2600);
    EXPECT_EQ(Errors(m_log), 3);
}

TEST_F(StorageFaults, UncreatableDataFolderKeepsTheProfileInMemory) {
    // A data folder below a plain file can never be created, whoever runs the test.
    std::filesystem::create_directories(scratch());
    std::ofstream(scratch() / "plain") << "x";
    Storage::SetDataFolder((scratch() / "plain" / "data").string());
    SaveLoadManager::LoadGame();
    EXPECT_EQ(Errors(m_log), 1);
    SaveData::Instance()->UserCoins = 3100;
    SaveLoadManager::SaveGame();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance()->UserCoins, 3100);
    EXPECT_EQ(Errors(m_log), 3);
    Storage::SetDataFolder(scratch().string());
}

TEST_F(StorageFaults, FailedWriteDuringAResetKeepsTheDefaultProfile) {
    FillCustom(*SaveData::Instance());
    SaveLoadManager::SaveGame();
    auto json = FileJson();
    json["UserCoins"] = 1;
    WriteFile(json.dump(4));
    FailEveryWrite();
    m_log.Clear();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(m_log.Count(kChanges), 1);
    EXPECT_TRUE(IsDefault(*SaveData::Instance()));
    EXPECT_EQ(Errors(m_log), 2) << "the reset's save and the one after it";
    // The edited file must not come back over the default profile.
    SaveLoadManager::LoadGame();
    EXPECT_TRUE(IsDefault(*SaveData::Instance()));
    Storage::SetWriteFault({});
    SaveLoadManager::LoadGame();
    EXPECT_TRUE(FileVerifies());
    EXPECT_EQ(FileJson()["UserCoins"], 2000);
}

TEST_F(StorageFaults, ReadOnlyFolderKeepsTheOldFile) {
    SaveData::Instance()->UserCoins = 5000;
    SaveLoadManager::SaveGame();
    const std::string before = FileText();
    // A folder the player may not write to, the same for the superuser.
    Storage::SetWriteFault([](std::string_view) { return std::string("Permission denied"); });
    SaveData::Instance()->UserCoins = 9000;
    m_log.Clear();
    SaveLoadManager::SaveGame();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance()->UserCoins, 9000);
    EXPECT_EQ(Errors(m_log), 2);
    EXPECT_EQ(FileText(), before);
}
