/*
 * Holds the live profile and converts profiles to and from JSON text. Reading goes in two stages:
 * the known members are first parsed into a separate set of optionals, and they are copied into
 * the record only once all of them have the right kind. Writing uses a fixed member order, because
 * the same text, made from a reduced copy of the live record, is what the save digest is computed
 * over. Replaced live records are set aside instead of freed, so earlier pointers to them stay
 * usable.
 */
#include "profile/save_data.hpp"

#include "platform/services/log.hpp"
#include "platform/services/json_text.hpp"
#include "profile/player_name.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <utility>

#ifndef DORRIK_SAVE_KEY
#error "DORRIK_SAVE_KEY must be defined by the build (the key of the save file digest)"
#endif

namespace {

struct Registry {
    std::unique_ptr<SaveData> live;
    /// Records replaced as live profile. Kept so that a pointer taken before a reset never
    /// dangles; a reset is rare and a record is a few hundred bytes.
    std::vector<std::unique_ptr<SaveData>> replaced;
};

// The function-local static is built at the first call, so the registry can be used even while
// other files' globals are being initialised.
Registry& Records() {
    static Registry registry;
    return registry;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::optional<int> AsInt32(const nlohmann::json& value) {
    // The unsigned test comes first because `is_number_integer` is also true for unsigned values,
    // and reading a huge one as signed could wrap into range. 2147483647 is accepted and
    // 2147483648 is refused; a number written as 5.0 is a float and is refused too.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            return std::nullopt;
        }
        return static_cast<int>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        return static_cast<int>(v);
    }
    return std::nullopt;
}

/// The parsed values of the known members, each set only when the member is present.
struct Members {
    std::optional<std::string> userName;
    std::optional<int> ProfileImageId;
    std::optional<int> Level;
    std::optional<int> GamePlayed;
    std::optional<int> gameWon;
    std::optional<int> gameLoses;
    std::optional<int> UserCoins;
    std::optional<int> LevelUnlocked;
    std::optional<std::vector<bool>> isPlayerUnlocked;
    std::optional<bool> DoneRating;
    std::optional<std::string> hashedSaveData;
};

// Like the other readers below, returns true with `out` unset when the member is absent, and false
// only when it is present with the wrong kind. That lets the caller chain them with && and still
// tell absent members apart.
bool ReadString(const nlohmann::json& object, const char* name, std::optional<std::string>& out) {
    const auto it = object.find(name);
    if (it == object.end()) {
        return true;
    }
    if (!it->is_string()) {
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadInt(const nlohmann::json& object, const char* name, std::optional<int>& out) {
    const auto it = object.find(name);
    if (it == object.end()) {
        return true;
    }
    // An unusable number leaves `out` empty, so the same optional serves as the failure result.
    out = AsInt32(*it);
    return out.has_value();
}

bool ReadBool(const nlohmann::json& object, const char* name, std::optional<bool>& out) {
    const auto it = object.find(name);
    if (it == object.end()) {
        return true;
    }
    if (!it->is_boolean()) {
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool ReadBoolList(const nlohmann::json& object, const char* name, std::optional<std::vector<bool>>& out) {
    const auto it = object.find(name);
    if (it == object.end()) {
        return true;
    }
    if (!it->is_array()) {
        return false;
    }
    // Filled locally so that a bad entry halfway leaves `out` unset. An empty array is accepted
    // and sets an empty list, which differs from an absent member.
    std::vector<bool> list;
    list.reserve(it->size());
    for (const auto& entry : *it) {
        if (!entry.is_boolean()) {
            return false;
        }
        list.push_back(entry.get<bool>());
    }
    out = std::move(list);
    return true;
}

/// The name as a typed one would be kept; anyone can edit it in the file. `utf8` is false
/// when the file held bytes that are not UTF-8.
std::string KeptName(const std::string& stored, bool utf8) {
    const std::optional<std::string> cleaned =
        utf8 ? CleanPlayerName(stored, SaveData::kNameLimit) : std::optional<std::string>();
    // `cleaned` is empty both when the file needed byte repair and when the cleaner refused the
    // text; both end in the default name.
    if (!cleaned || IsBlankName(*cleaned)) {
        platform::Log::Warning("profile: the name in the save file is not valid UTF-8 or shows nothing; the name is " +
                               std::string(SaveData::kDefaultName));
        return SaveData::kDefaultName;
    }
    if (*cleaned != stored) {
        platform::Log::Warning("profile: the name in the save file held control characters or more than " +
                               std::to_string(SaveData::kNameLimit) + " characters; it is shortened");
    }
    return *cleaned;
}

// Leaves the field alone when the member was absent, which is how a partial file keeps the
// record's current values.
template <class T>
void Apply(std::optional<T>& value, T& field) {
    if (value) {
        field = std::move(*value);
    }
}

}  // namespace

SaveData* SaveData::Instance() {
    Registry& records = Records();
    if (!records.live) {
        records.live = std::make_unique<SaveData>();
    }
    return records.live.get();
}

void SaveData::SetInstance(std::unique_ptr<SaveData> record) {
    Registry& records = Records();
    // The old record must be moved out before the assignment below, which would otherwise destroy
    // it under anyone still holding its pointer. Growth of the vector moves only the owning
    // pointers, not the records.
    if (records.live) {
        records.replaced.push_back(std::move(records.live));
    }
    records.live = std::move(record);
}

SaveData* SaveData::InstallDefault() {
    SetInstance(std::make_unique<SaveData>());
    return Instance();
}

// Pointers to earlier profiles dangle after this; the live record is not touched.
void SaveData::ReleaseReplacedRecords() noexcept { Records().replaced.clear(); }

SaveData::SaveData() : Password(DORRIK_SAVE_KEY) {}

// Mind the order: `gamewin` comes before `gameplayed`, the reverse of the fields' declaration, and
// both are int, so a swap would compile. Delegating to the default constructor sets the key and
// every field not passed here.
SaveData::SaveData(int coins, int levels, std::vector<bool> players, int Profileid, int gamewin, int gameplayed,
                   bool rating)
    : SaveData() {
    UserCoins = coins;
    LevelUnlocked = levels;
    isPlayerUnlocked = std::move(players);
    ProfileImageId = Profileid;
    GamePlayed = gameplayed;
    gameWon = gamewin;
    DoneRating = rating;
}

SaveData SaveData::ClassObject() const {
    const SaveData& live = *Instance();
    // Since the copy's `hashedSaveData` keeps its constructor default, the digest never depends on
    // a digest stored earlier.
    return SaveData(live.UserCoins, live.LevelUnlocked, live.isPlayerUnlocked, live.ProfileImageId, live.gameWon,
                    live.GamePlayed, live.DoneRating);
}

std::string SaveData::ToJson() const {
    // The ordered variant keeps insertion order, where plain `nlohmann::json` would sort the
    // names. Because this text is hashed, renaming, adding or reordering a member, or changing the
    // indentation, changes the digest: files already saved would then fail the check in `LoadGame`
    // and be replaced by a default profile.
    nlohmann::ordered_json json;
    json["userName"] = userName;
    json["ProfileImageId"] = ProfileImageId;
    json["Level"] = Level;
    json["GamePlayed"] = GamePlayed;
    json["gameWon"] = gameWon;
    json["gameLoses"] = gameLoses;
    json["UserCoins"] = UserCoins;
    json["LevelUnlocked"] = LevelUnlocked;
    json["isPlayerUnlocked"] = isPlayerUnlocked;
    json["DoneRating"] = DoneRating;
    json["hashedSaveData"] = hashedSaveData;
    // A name typed with invalid UTF-8 is written with replacement characters rather than
    // failing the save; the name is outside the digest.
    return json.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool SaveData::OverwriteFromJson(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    try {
        nlohmann::json json = platform::ParseJson(text);
        // The parser refuses text that is not UTF-8. Only the name is the player's to edit: a
        // stray byte there refuses the name, not the profile (one anywhere else fails the digest).
        bool repaired = false;
        if (json.is_discarded()) {
            const std::string replaced = ReplaceInvalidUtf8(text, &repaired);
            // A second parse is worthwhile only if some byte was replaced; otherwise the text is
            // broken JSON and would fail again.
            if (repaired) {
                json = platform::ParseJson(replaced);
            }
        }
        if (json.is_discarded() || !json.is_object()) {
            return false;
        }
        // Parsed values wait here so that a wrong kind in the last member still leaves the record
        // untouched.
        Members m;
        const bool wellFormed = ReadString(json, "userName", m.userName) &&
                                ReadInt(json, "ProfileImageId", m.ProfileImageId) && ReadInt(json, "Level", m.Level) &&
                                ReadInt(json, "GamePlayed", m.GamePlayed) && ReadInt(json, "gameWon", m.gameWon) &&
                                ReadInt(json, "gameLoses", m.gameLoses) && ReadInt(json, "UserCoins", m.UserCoins) &&
                                ReadInt(json, "LevelUnlocked", m.LevelUnlocked) &&
                                ReadBoolList(json, "isPlayerUnlocked", m.isPlayerUnlocked) &&
                                ReadBool(json, "DoneRating", m.DoneRating) &&
                                ReadString(json, "hashedSaveData", m.hashedSaveData);
        if (!wellFormed) {
            return false;
        }
        if (m.userName) {
            // `repaired` speaks for the whole text, so a replaced byte in another member also
            // resets the name.
            m.userName = KeptName(*m.userName, !repaired);
        }
        // From here on there are only moves and plain assignments, which do not throw, so the
        // record cannot end up half updated.
        Apply(m.userName, userName);
        Apply(m.ProfileImageId, ProfileImageId);
        Apply(m.Level, Level);
        Apply(m.GamePlayed, GamePlayed);
        Apply(m.gameWon, gameWon);
        Apply(m.gameLoses, gameLoses);
        Apply(m.UserCoins, UserCoins);
        Apply(m.LevelUnlocked, LevelUnlocked);
        Apply(m.isPlayerUnlocked, isPlayerUnlocked);
        Apply(m.DoneRating, DoneRating);
        Apply(m.hashedSaveData, hashedSaveData);
        return true;
    } catch (const std::exception&) {
        // Out of memory on a monstrous file: treat it like any other unusable file.
        return false;
    }
}
