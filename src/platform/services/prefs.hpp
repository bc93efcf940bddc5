#pragma once

#include <map>
#include <string>
#include <string_view>

namespace platform {

/// The key-value preference store: integers under text keys, kept in the data folder in
/// "Preferences.json" and rewritten atomically on every change.
class Prefs final {
public:
    [[nodiscard]] static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    [[nodiscard]] static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    /// Writes the store now (every change already does).
    static bool Save();
    /// Forgets the in-memory store so the next access reads the file again (a restart).
    static void Reload();
    /// Parses a store file's text; entries that are not integers are skipped. For tests and fuzzing.
    [[nodiscard]] static std::map<std::string, int, std::less<>> Parse(std::string_view text);

    static constexpr const char* kFileName = "Preferences.json";
};

}  // namespace platform
