// Feeds arbitrary bytes as the statistics file and plays a match on top of what was read, the
// way a table does right after its entry is taken.
// Invariants: any file gives statistics (read, or fresh) without crashing; statistics that are
// read come back unchanged through the file; what the game writes after a match always fits
// its own read cap and is read back with that match counted.

#include "fuzz_common.hpp"

#include "platform/services/file_reader.hpp"
#include "profile/statistics.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::DataFolder();
    fuzz::EmptyDataFolder();
    const std::string input(reinterpret_cast<const char*>(data), size);

    if (const auto read = Statistics::FromJson(input)) {
        const auto again = Statistics::FromJson(read->ToJson());
        if (!again || again->ToJson() != read->ToJson()) {
            fuzz::Fail("statistics that are read do not come back unchanged through the file");
        }
    }

    if (!platform::Storage::WriteAtomic(Statistics::kFileName, input)) {
        fuzz::Fail("cannot write the input file");
    }
    Statistics::Reload();
    Statistics& live = Statistics::Live();
    const int before = live.all.matches;
    live.RecordMatch(4, "easy", Statistics::Place::First);
    live.AddCoinsWon(300);
    if (!Statistics::Save()) {
        fuzz::Fail("the statistics cannot be written");
    }
    const std::string written = platform::Storage::Read(Statistics::kFileName).value_or("");
    if (written.size() > platform::FileReader::MaxBytes(platform::FileKind::SaveFile)) {
        fuzz::Fail("the statistics written are larger than the game reads");
    }
    Statistics::Reload();
    const int after = Statistics::Live().all.matches;
    if (after != before + 1 && !(before == after && after == 2147483647)) {
        fuzz::Fail("the statistics written are not read back with the match counted");
    }
    Statistics::Reload();
    return 0;
}
