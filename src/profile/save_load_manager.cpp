#include "profile/save_load_manager.hpp"

#include "platform/services/log.hpp"
#include "platform/services/storage.hpp"
#include "profile/save_data.hpp"

// The one-call SHA-256 of libcrypto: the same audited code as the EVP interface without its
// algorithm-fetching machinery, which would add 1.4 MB to the browser build (deprecated in
// OpenSSL 3.0 in favour of EVP, still part of its interface).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <array>

namespace {

using platform::Log;
using platform::Storage;

/// Stamps the live profile with a fresh digest and writes it. The failure itself is logged
/// once by the storage layer (the previous file is kept).
bool WriteLiveProfile() {
    SaveData* live = SaveData::Instance();
    live->hashedSaveData = SaveLoadManager::GetHashedData(SaveLoadManager::JsonConvertor());
    const bool written = Storage::WriteAtomic(SaveLoadManager::kFileName, live->ToJson());
    return written;
}

}  // namespace

std::string SaveLoadManager::GetFilePath() { return Storage::PathOf(kFileName); }

std::string SaveLoadManager::JsonConvertor() { return SaveData::Instance()->ClassObject().ToJson(); }

std::string SaveLoadManager::GetHashedData(const std::string& gamedatacontents) {
    const std::string& key = SaveData::Instance()->Password;
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    const unsigned int length = SHA256_DIGEST_LENGTH;
    SHA256_CTX context;
    const bool hashed = SHA256_Init(&context) == 1 &&
                        SHA256_Update(&context, gamedatacontents.data(), gamedatacontents.size()) == 1 &&
                        SHA256_Update(&context, key.data(), key.size()) == 1 &&
                        SHA256_Final(digest.data(), &context) == 1;
    if (!hashed) {
        Log::Error("profile: SHA-256 is unavailable; the save digest cannot be computed");
        return {};
    }
    // Stored digests use this rendering: uppercase, and one digit for a byte below 0x10.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        const unsigned char byte = digest[i];
        if (byte >= 0x10) {
            text.push_back(kHex[byte >> 4]);
        }
        text.push_back(kHex[byte & 0x0F]);
    }
    return text;
}

namespace {

/// The save file this process found but could not read (empty: none). It is never written
/// over, deleted or read again while the process lives: the profile stays in memory.
std::string& HeldFile() {
    static std::string path;
    return path;
}

}  // namespace

bool SaveLoadManager::ProfileInMemoryOnly() { return !HeldFile().empty() && HeldFile() == GetFilePath(); }

void SaveLoadManager::ResetForTests() { HeldFile().clear(); }

bool SaveLoadManager::SaveGame() {
    if (ProfileInMemoryOnly()) {
        return true;  // the file the system will not let us read is left alone, as said once
    }
    SaveData* live = SaveData::Instance();
    live->m_writePending = !WriteLiveProfile();
    if (!live->m_writePending) {
        Log::Info("Saving Contents: <color=Green>Successful</color>" + GetFilePath());
    }
    return !live->m_writePending;
}

std::optional<platform::WriteTicket> SaveLoadManager::SaveGameLater() {
    if (ProfileInMemoryOnly()) {
        return std::nullopt;  // the file the system will not let us read is left alone, as said once
    }
    SaveData* live = SaveData::Instance();
    live->hashedSaveData = GetHashedData(JsonConvertor());
    // Until the writer tells otherwise the file is older than the profile in memory.
    live->m_writePending = true;
    platform::WriteTicket ticket = Storage::Write(kFileName, live->ToJson());
    ticket.Then([](bool ok, const std::string&) {
        SaveData::Instance()->m_writePending = !ok;
        if (ok) {
            Log::Info("Saving Contents: <color=Green>Successful</color>" + GetFilePath());
        }
    });
    return ticket;
}

void SaveLoadManager::LoadGame() {
    if (ProfileInMemoryOnly()) {
        return;  // the profile in memory is the only one there is
    }
    SaveData* live = SaveData::Instance();
    if (live->m_writePending) {
        // The file is older than the profile in memory; reading it would roll back changes
        // the player has already seen. Keep the profile and try to write it again.
        Log::Warning("profile: the save file is older than the profile in memory (a write failed); keeping the "
                     "profile and saving it again");
        SaveGame();
        return;
    }
    const platform::FileRead read = Storage::Load(kFileName, platform::FileKind::SaveFile);
    if (read.error == platform::ReadError::Missing) {
        live->m_writePending = !WriteLiveProfile();
        if (!live->m_writePending) {
            Log::Info("<color=Green>New Save Game File Created</color>" + GetFilePath());
            Log::Info("Saving Contents: <color=Green>Successful</color>" + GetFilePath());
        }
        return;
    }
    if (read.error == platform::ReadError::System || read.error == platform::ReadError::NotRegular) {
        // Nothing says the file is not the player's: it may read again once the system lets it.
        HeldFile() = GetFilePath();
        Log::Error("profile: the save file " + GetFilePath() + " cannot be read (" + read.Describe() +
                   "); it is left as it is and this game is played on a profile kept in memory only");
        return;
    }
    const bool usable = read.Ok() && live->OverwriteFromJson(read.contents);
    if (!usable) {
        Log::Warning("profile: the save file is too large, not JSON or holds a member of the wrong kind");
    }
    if (!usable || GetHashedData(JsonConvertor()) != SaveData::Instance()->hashedSaveData) {
        Log::Warning("<color=Red>Changes Detected</color>");
        Log::Warning("<color=Yellow>Creating New File</color>");
        SaveData::InstallDefault();
        ResetSavedGame();
        SaveGame();
    } else if (SaveData::Instance()->UserCoins < 0) {
        // A balance is never below zero; a debt left by an earlier version is written off.
        Log::Warning("profile: the save file holds " + std::to_string(SaveData::Instance()->UserCoins) +
                     " coins; the balance is set to 0");
        SaveData::Instance()->UserCoins = 0;
        SaveGame();
    }
    Log::Info("Loading Game :<color=Green> Successful</color>");
}

void SaveLoadManager::ResetSavedGame() {
    if (ProfileInMemoryOnly()) {
        SaveData::InstallDefault();
        return;
    }
    if (!Storage::Exists(kFileName)) {
        return;
    }
    Storage::Delete(kFileName);
    SaveData::InstallDefault();
    Log::Info("<color=Green>Save File Is Set To Default Values, Saving New Default Contents </color>" + GetFilePath());
    SaveGame();
}
