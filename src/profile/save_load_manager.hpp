#pragma once

#include "platform/core/object.hpp"
#include "platform/services/storage.hpp"

#include <optional>
#include <string>

/// Keeps the live profile in "SaveFile.json" in the data folder, guarded by a keyed SHA-256
/// digest over the seven fields of `SaveData::ClassObject()`. All operations are static and on
/// the main thread (synchronous but for `SaveGameLater`); none throws.
class SaveLoadManager final : public platform::Component {
public:
    static constexpr const char* kFileName = "SaveFile.json";

    /// The save file's full path.
    [[nodiscard]] static std::string GetFilePath();
    /// The serialized form of `SaveData::Instance()->ClassObject()`.
    [[nodiscard]] static std::string JsonConvertor();
    /// SHA-256 of `gamedatacontents` followed by the live profile's key, each byte in
    /// uppercase hexadecimal without a leading zero (so 32 to 64 characters).
    [[nodiscard]] static std::string GetHashedData(const std::string& gamedatacontents);
    /// Stamps the live profile with a fresh digest and replaces the file atomically. When the
    /// write fails the previous file stays, the profile stays in memory and the next
    /// `LoadGame` keeps it instead of reading the older file over it. True when the profile is
    /// saved now, or is kept in memory only by design (its file could not be read).
    static bool SaveGame();
    /// The same save handed to the data folder's writer thread when it runs (else done now):
    /// the ticket tells when the file is in place, or why not (the profile is then saved again
    /// before the next `LoadGame` reads the file). None when the profile is kept in memory only.
    static std::optional<platform::WriteTicket> SaveGameLater();
    /// Creates the file when absent; otherwise reads it over the live profile and verifies the
    /// digest. A mismatch, a file larger than a save file can be, text that is not JSON, or a
    /// member of the wrong kind resets the profile to defaults and rewrites the file. A file
    /// that cannot be read for a reason of the system (permission, I/O error, not a regular
    /// file) is left untouched: one error line, and the live profile is kept in memory only.
    static void LoadGame();
    /// When the file exists: deletes it, installs a default profile and saves it (in memory
    /// only: installs a default profile).
    static void ResetSavedGame();
    /// Whether the save file could not be read, so the profile lives in memory only and
    /// nothing is written over the file until the game starts again.
    [[nodiscard]] static bool ProfileInMemoryOnly();
    /// What the window says about it.
    static constexpr const char* kInMemoryNote =
        "Your saved game could not be read: it is kept as it is, and progress is not saved.";
    /// Forgets a file that could not be read, as a new process would.
    static void ResetForTests();
};
