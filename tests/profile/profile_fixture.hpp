#pragma once

#include "platform/services/file_reader.hpp"
#include "platform/services/log.hpp"
#include "platform/services/storage.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "support/process_state.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>
#include <optional>

namespace profile_test {

/// SHA-256 of `text`, computed here with the one-shot API rather than the code under test.
inline std::vector<unsigned char> Sha256(const std::string& text) {
    std::vector<unsigned char> out(32);
    unsigned int length = 0;
    EXPECT_EQ(EVP_Digest(text.data(), text.size(), out.data(), &length, EVP_sha256(), nullptr), 1);
    EXPECT_EQ(length, 32u);
    return out;
}

/// Uppercase hexadecimal without padding, by way of the stream formatter.
inline std::string RenderUnpadded(const std::vector<unsigned char>& bytes) {
    std::ostringstream out;
    out << std::uppercase << std::hex;
    for (const unsigned char b : bytes) {
        out << static_cast<int>(b);
    }
    return out.str();
}

/// The digest that the save file must carry for `record`, built from the rendered text.
inline std::string ExpectedDigest(const SaveData& record, const std::string& key) {
    const SaveData copy(record.UserCoins, record.LevelUnlocked, record.isPlayerUnlocked, record.ProfileImageId,
                        record.gameWon, record.GamePlayed, record.DoneRating);
    return RenderUnpadded(Sha256(copy.ToJson() + key));
}

/// A fresh data folder and a fresh default live profile for every test.
class ProfileTest : public testsupport::FreshTest {
protected:
    ProfileTest() : FreshTest("profile") {}
    void SetUp() override {
        m_key = SaveData::Instance()->Password;
        platform::Log::SetQuiet(true);  // the capture still sees every line
    }
    void TearDown() override {
        SaveData::InstallDefault();
        SaveData::ReleaseReplacedRecords();
        platform::Log::SetQuiet(false);
    }

    [[nodiscard]] std::string FileText() const { return platform::Storage::Read(SaveLoadManager::kFileName).value_or(""); }
    [[nodiscard]] nlohmann::ordered_json FileJson() const {
        return nlohmann::ordered_json::parse(FileText(), nullptr, false);
    }
    void WriteFile(const std::string& text) const {
        ASSERT_TRUE(platform::Storage::WriteAtomic(SaveLoadManager::kFileName, text));
    }
    /// Writes `json` with a digest that matches its seven covered fields, as a careful hand edit would.
    void WriteDigested(nlohmann::ordered_json json) const {
        SaveData record;
        ASSERT_TRUE(record.OverwriteFromJson(json.dump()));
        json["hashedSaveData"] = ExpectedDigest(record, m_key);
        WriteFile(json.dump(4));
    }
    /// Whether the file on disk carries the digest of its own contents.
    [[nodiscard]] bool FileVerifies() const {
        SaveData record;
        if (!record.OverwriteFromJson(FileText())) {
            return false;
        }
        return !record.hashedSaveData.empty() && record.hashedSaveData == ExpectedDigest(record, m_key);
    }
    [[nodiscard]] static bool IsDefault(const SaveData& p) {
        const SaveData d;
        return p.userName == d.userName && p.ProfileImageId == d.ProfileImageId && p.Level == d.Level &&
               p.GamePlayed == d.GamePlayed && p.gameWon == d.gameWon && p.gameLoses == d.gameLoses &&
               p.UserCoins == d.UserCoins && p.LevelUnlocked == d.LevelUnlocked &&
               p.isPlayerUnlocked == d.isPlayerUnlocked && p.DoneRating == d.DoneRating;
    }
    /// A profile that differs from the defaults in every field.
    static void FillCustom(SaveData& p) {
        p.userName = "Mira";
        p.ProfileImageId = 5;
        p.Level = 3;
        p.GamePlayed = 41;
        p.gameWon = 17;
        p.gameLoses = 9;
        p.UserCoins = 123456;
        p.LevelUnlocked = 7;
        p.isPlayerUnlocked = {true, false, true};
        p.DoneRating = true;
    }
    std::string m_key;
    platform::LogCapture m_log;
};

inline const char* const kChanges = "<color=Red>Changes Detected</color>";
inline const char* const kCreating = "<color=Yellow>Creating New File</color>";
inline const char* const kLoaded = "Loading Game :<color=Green> Successful</color>";

}  // namespace profile_test
