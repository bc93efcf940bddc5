// Feeds arbitrary bytes as the file of an interrupted match and reads it the way the menu and
// `--continue` do; then signs the same bytes with the key, as a forger who knew it would, so
// the checks of the contents are reached too.
// Invariants: a file that does not verify is removed and gives no match; a kept result is paid
// and removed, never offered; a match that is accepted follows the rules (one whole deck, a
// table the rules can play on) and comes back unchanged through the file.

#include "fuzz_common.hpp"

#include "state/match_save.hpp"
#include "platform/services/storage.hpp"
#include "platform/services/json_text.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void CheckAccepted(const MatchSave& save) {
    std::string why;
    const auto again = MatchSaveFile::Parse(MatchSaveFile::Serialize(save), &why);
    if (!again || !(*again == save)) {
        fuzz::Fail("an accepted match does not come back unchanged through the file");
    }
    if (save.result) {
        return;  // an ended match's result to pay: no table
    }
    const auto table = save.Table();
    if (!table || table->Over()) {
        fuzz::Fail("an accepted match is not a table the rules can play on");
    }
    int cards = save.discarded.Count();
    for (const auto& hand : save.hands) {
        cards += static_cast<int>(hand.size());
    }
    if (cards != rules::kDeckSize) {
        fuzz::Fail("an accepted match does not hold one whole deck");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::DataFolder();
    fuzz::EmptyDataFolder();
    SaveData::InstallDefault();
    const std::string input(reinterpret_cast<const char*>(data), size);

    if (!platform::Storage::WriteAtomic(MatchSaveFile::kFileName, input)) {
        fuzz::Fail("cannot write the input file");
    }
    const auto loaded = MatchSaveFile::Load();
    if (loaded) {
        CheckAccepted(*loaded);
        if (loaded->result) {
            fuzz::Fail("an ended match's result is offered to continue");
        }
    } else if (platform::Storage::Exists(MatchSaveFile::kFileName)) {
        fuzz::Fail("a file that does not verify (or a result once paid) was kept");
    }

    auto doc = platform::ParseJson<nlohmann::ordered_json>(input);
    if (!doc.is_discarded() && doc.is_object()) {
        doc.erase("digest");
        doc["digest"] = SaveLoadManager::GetHashedData(doc.dump(2) + "\n");
        std::string why;
        if (const auto signedSave = MatchSaveFile::Parse(doc.dump(2) + "\n", &why)) {
            CheckAccepted(*signedSave);
        } else if (why.empty()) {
            fuzz::Fail("a refused match gives no reason");
        }
    }
    SaveData::ReleaseReplacedRecords();
    return 0;
}
