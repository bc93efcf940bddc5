// Feeds arbitrary bytes to the preference store: as text to parse, and as the store file.
// Invariants: every parsed entry is an integer of the text that fits in 32 bits, with the
// same value; a store loaded from the file answers exactly what the parse found.

#include "fuzz_common.hpp"

#include "platform/services/prefs.hpp"
#include "platform/services/json_text.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>

namespace {

/// Whether `value` is an integer equal to `parsed`, checked without nlohmann's mixed-sign comparison.
bool IntegerEquals(const nlohmann::json& value, int parsed) {
    if (value.is_number_unsigned()) {
        return parsed >= 0 && value.get<std::uint64_t>() == static_cast<std::uint64_t>(parsed);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>() == static_cast<std::int64_t>(parsed);
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::DataFolder();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto parsed = platform::Prefs::Parse(input);

    const nlohmann::json doc = platform::ParseJson(input);
    if (!parsed.empty() && !doc.is_object()) {
        fuzz::Fail("entries parsed from text that is not a JSON object");
    }
    for (const auto& [key, value] : parsed) {
        const auto it = doc.find(key);
        if (it == doc.end()) {
            fuzz::Fail("an entry that is not in the text");
        }
        if (!IntegerEquals(*it, value)) {
            fuzz::Fail("an entry whose value differs from the text");
        }
    }

    fuzz::EmptyDataFolder();
    {
        std::ofstream out(platform::Storage::PathOf(platform::Prefs::kFileName), std::ios::binary);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    platform::Prefs::Reload();
    for (const auto& [key, value] : parsed) {
        if (!platform::Prefs::HasKey(key) || platform::Prefs::GetInt(key, value == 0 ? 1 : 0) != value) {
            fuzz::Fail("the loaded store differs from the parsed text");
        }
    }
    platform::Prefs::SetInt("fuzz.probe", 7);  // the store stays writable after any file
    platform::Prefs::Reload();
    if (platform::Prefs::GetInt("fuzz.probe") != 7) {
        fuzz::Fail("a write after loading did not persist");
    }
    platform::Prefs::Reload();
    return 0;
}
