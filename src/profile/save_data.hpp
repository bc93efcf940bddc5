#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// The player's profile: name, avatar, coins, match statistics, level-mode progress and the
/// rating flag. Exactly one record is live at a time (`Instance()`); every scene reads and
/// changes that one directly and `SaveLoadManager` keeps it in the save file.
class SaveData final {
public:
    /// The live profile, never null: when none is installed a default record is created.
    /// The pointer stays valid for the life of the process, even after the live record is
    /// replaced; always go through `Instance()` to reach the current one.
    [[nodiscard]] static SaveData* Instance();
    /// Makes `record` the live profile; an empty pointer leaves no profile installed, so the
    /// next `Instance()` creates a default one. The replaced record stays allocated.
    static void SetInstance(std::unique_ptr<SaveData> record);
    /// Installs a fresh default record as the live profile and returns it.
    static SaveData* InstallDefault();
    /// Frees the records replaced so far. Only for harnesses that hold no pointer to an
    /// earlier profile (fuzzing, long test loops); the game never calls it.
    static void ReleaseReplacedRecords() noexcept;

    /// A record with every default.
    SaveData();
    /// Defaults, then the seven values that the digest covers.
    SaveData(int coins, int levels, std::vector<bool> players, int Profileid, int gamewin, int gameplayed, bool rating);

    /// The digest key appended to the text before hashing. Comes from the build, is never
    /// serialized, and a `Password` member in a stored file is ignored.
    std::string Password;
    /// The most characters (code points) a name has, typed or read from the file.
    static constexpr std::size_t kNameLimit = 20;
    static constexpr const char* kDefaultName = "Guest";
    std::string userName = kDefaultName;
    int ProfileImageId = 0;
    int Level = 1;
    int GamePlayed = 0;
    int gameWon = 0;
    int gameLoses = 0;
    int UserCoins = 2000;
    int LevelUnlocked = 1;
    std::vector<bool> isPlayerUnlocked = {true, true, true};
    bool DoneRating = false;
    std::string hashedSaveData;

    /// A record made from the live profile's seven digest fields (whatever record this is
    /// called on); its name, level, losses and digest are the defaults. The digest input.
    [[nodiscard]] SaveData ClassObject() const;

    /// The serialized form: an indented JSON object with the members in declared order,
    /// without `Password`. Deterministic: the same record always gives the same text.
    [[nodiscard]] std::string ToJson() const;
    /// Reads `text` over this record: each known member present replaces its field, absent
    /// members keep theirs, unknown members and `Password` are ignored. A leading UTF-8
    /// byte-order mark is accepted. The name obeys the rules of a typed one (`CleanPlayerName`
    /// with `kNameLimit`): control characters are dropped and a longer name is cut; a name that
    /// is not UTF-8 or shows nothing becomes the default one. The name is outside the digest, so
    /// neither changes anything else of the record. Returns false and leaves the record untouched when the
    /// text is not a JSON object, or a known member has the wrong kind (including an integer
    /// outside the signed 32-bit range).
    [[nodiscard]] bool OverwriteFromJson(std::string_view text);

private:
    friend class SaveLoadManager;
    /// Set when the last write of this record failed: the file on disk is older than it.
    bool m_writePending = false;
};
