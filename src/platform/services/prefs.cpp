#include "platform/services/prefs.hpp"

#include "platform/services/log.hpp"
#include "platform/services/storage.hpp"

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>

namespace platform {
namespace {

std::optional<std::map<std::string, int, std::less<>>>& Store() {
    static std::optional<std::map<std::string, int, std::less<>>> store;
    return store;
}

std::map<std::string, int, std::less<>>& Loaded() {
    auto& store = Store();
    if (!store) {
        const auto text = Storage::Read(Prefs::kFileName, FileKind::Preferences);
        store = text ? Prefs::Parse(*text) : std::map<std::string, int, std::less<>>{};
    }
    return *store;
}

}  // namespace

std::map<std::string, int, std::less<>> Prefs::Parse(std::string_view text) {
    std::map<std::string, int, std::less<>> result;
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!doc.is_object()) {
        if (!text.empty()) {
            Log::Warning("preferences: the store file is not a JSON object; starting empty");
        }
        return result;
    }
    for (const auto& [key, value] : doc.items()) {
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
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : Loaded()) {
        doc[key] = value;
    }
    return Storage::WriteAtomic(kFileName, doc.dump(2) + "\n");
}

void Prefs::Reload() { Store().reset(); }

}  // namespace platform
