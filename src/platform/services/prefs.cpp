#include "platform/services/prefs.hpp"

#include "platform/services/log.hpp"
#include "platform/services/storage.hpp"
#include "platform/services/json_text.hpp"

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>

namespace platform {
namespace {

/// The entries read from a store file, and the longest key: the game's own keys are short, and
/// so many entries of such keys always fit the store's read cap when written back.
constexpr std::size_t kMaxEntries = 1000;
constexpr std::size_t kMaxKeyBytes = 128;

std::optional<std::map<std::string, int, std::less<>>>& Store() {
    static std::optional<std::map<std::string, int, std::less<>>> store;
    return store;
}

/// The store file's path when the system would not let it be read: it is left as it is, and
/// the store lives in memory only for that folder.
std::string& HeldPath() {
    static std::string path;
    return path;
}

std::map<std::string, int, std::less<>>& Loaded() {
    auto& store = Store();
    if (!store) {
        const FileRead read = Storage::Load(Prefs::kFileName, FileKind::Preferences);
        HeldPath().clear();
        if (read.error == ReadError::System) {
            HeldPath() = Storage::PathOf(Prefs::kFileName);
            Log::Error("preferences: " + HeldPath() + " cannot be read (" + read.Describe() +
                       "); it is left as it is and the preferences are not saved");
        } else if (!read.Ok() && read.error != ReadError::Missing) {
            Log::Error("storage: could not read " + Storage::PathOf(Prefs::kFileName) + ": " + read.Describe());
        }
        store = read.Ok() ? Prefs::Parse(read.contents) : std::map<std::string, int, std::less<>>{};
    }
    return *store;
}

}  // namespace

std::map<std::string, int, std::less<>> Prefs::Parse(std::string_view text) {
    std::map<std::string, int, std::less<>> result;
    nlohmann::json doc = ParseJson(text);
    if (!doc.is_object()) {
        if (!text.empty()) {
            Log::Warning("preferences: the store file is not a JSON object; starting empty");
        }
        return result;
    }
    for (const auto& [key, value] : doc.items()) {
        if (result.size() == kMaxEntries) {
            Log::Warning("preferences: the store file holds more entries than the game keeps; the rest are dropped");
            break;
        }
        if (key.size() > kMaxKeyBytes) {
            continue;
        }
        // Unsigned first: the JSON library also calls unsigned numbers integers.
        if (value.is_number_unsigned()) {
            const auto v = value.get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                result[key] = static_cast<int>(v);
            }
        } else if (value.is_number_integer()) {
            const auto v = value.get<std::int64_t>();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                result[key] = static_cast<int>(v);
            }
        }
    }
    return result;
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    const auto& store = Loaded();
    const auto it = store.find(key);
    return it == store.end() ? defaultValue : it->second;
}

void Prefs::SetInt(std::string_view key, int value) {
    Loaded()[std::string(key)] = value;
    Save();
}

bool Prefs::HasKey(std::string_view key) { return Loaded().contains(key); }

void Prefs::DeleteKey(std::string_view key) {
    auto& store = Loaded();
    if (const auto it = store.find(key); it != store.end()) {
        store.erase(it);
        Save();
    }
}

void Prefs::DeleteAll() {
    Loaded().clear();
    Save();
}

bool Prefs::Save() {
    if (!HeldPath().empty() && HeldPath() == Storage::PathOf(kFileName)) {
        return true;  // as said once when it was read
    }
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : Loaded()) {
        doc[key] = value;
    }
    std::string text = doc.dump(2) + "\n";
    if (text.size() > FileReader::MaxBytes(FileKind::Preferences)) {
        text = doc.dump() + "\n";  // what is written is always read back
    }
    return Storage::WriteAtomic(kFileName, text);
}

void Prefs::Reload() { Store().reset(); }

}  // namespace platform
