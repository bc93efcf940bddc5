/*
 * Checks that a data file the system refuses to read survives play untouched, and that claiming
 * the data folder clears out leftover temporaries. Each parameterised case supplies a file name
 * and a callback; the shared test body plants the file, makes reads of it fail through a
 * process-wide hook, runs the callback, then compares the bytes on disk and counts log lines. The
 * sweep test stands apart from that fixture and sets up its own folder.
 */
#include "platform/services/file_reader.hpp"
#include "platform/services/log.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/storage.hpp"
#include "profile/statistics.hpp"
#include "state/match_save.hpp"
#include "support/case_names.hpp"
#include "support/process_state.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

/// A file of the data folder the system will not let the game read, and how the game reads it
/// and then writes it as play goes on.
struct UnreadableCase {
    const char* name;
    const char* file;
    std::function<void()> readAndWrite;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of a dump
// of the struct's bytes.
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableFile : public testsupport::FreshTestWithParam<UnreadableCase> {
protected:
    // No data subfolder is named, so the data folder is the scratch folder itself.
    UnreadableFile() : FreshTestWithParam("unreadable") {}
};

// Reads through a plain stream, not `FileReader`, so the read fault cannot affect the comparison.
std::string TextOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_P(UnreadableFile, IsLeftAsItIsWithOneLogLine) {
    const std::filesystem::path file = dataFolder() / GetParam().file;
    const std::string contents = "{\"kept\": \"as it was\"}\n";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the callback runs.
    std::ofstream(file, std::ios::binary) << contents;
    platform::FileReader::SetReadFault([name = std::string(GetParam().file)](std::string_view path)
                                           -> std::optional<platform::ReadFailure> {
        // The leading slash makes the whole file name match, not just the tail of a longer one.
        if (path.ends_with("/" + name)) {
            return platform::ReadFailure{platform::ReadError::System, EACCES};
        }
        return std::nullopt;
    });
    platform::LogCapture log;
    GetParam().readAndWrite();
    platform::FileReader::SetReadFault({});
    EXPECT_EQ(TextOf(file), contents) << "neither removed nor replaced";
    int lines = 0;
    for (const auto& line : log.Lines()) {
        // A line that both names the file and says it cannot be read counts once, not twice.
        lines += line.text.find(GetParam().file) != std::string::npos ||
                         line.text.find("cannot be read") != std::string::npos
                     ? 1
                     : 0;
    }
    EXPECT_EQ(lines, 1);
}

// `ByName` builds the test names, so "the interrupted match" becomes `TheInterruptedMatch`; case
// names must stay distinct after that conversion.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFile,
    ::testing::Values(UnreadableCase{"the interrupted match", MatchSaveFile::kFileName,
                                     [] {
                                         EXPECT_FALSE(MatchSaveFile::Load().has_value());
                                         MatchSave::Result result;
                                         result.seats = 4;
                                         EXPECT_FALSE(MatchSaveFile::WriteResult(result));
                                         // Removal is attempted too, and the file must still be
                                         // there when the test body compares it.
                                         MatchSaveFile::Remove();
                                         EXPECT_FALSE(MatchSaveFile::Load().has_value());
                                     }},
                      UnreadableCase{"the statistics", Statistics::kFileName,
                                     [] {
                                         Statistics::Live().RecordMatch(4, "easy", Statistics::Place::First);
                                         // Saving is expected to report success even though the
                                         // file on disk must keep its old contents.
                                         EXPECT_TRUE(Statistics::Save());
                                     }},
                      UnreadableCase{"the preferences", platform::Prefs::kFileName,
                                     [] {
                                         // The fallback 7 comes back because no stored value can
                                         // be read.
                                         EXPECT_EQ(platform::Prefs::GetInt("RewardKey", 7), 7);
                                         platform::Prefs::SetInt("RewardKey", 1);
                                         EXPECT_EQ(platform::Prefs::GetInt("RewardKey"), 1) << "kept in memory";
                                     }}),
    casenames::ByName{});

TEST(DataFolderClaim, SweepsTheTemporariesOfKilledWrites) {
    const testsupport::ScratchFolder scratch("sweep");
    const std::filesystem::path folder = scratch.path() / "data";
    std::filesystem::create_directories(folder);
    for (const char* name : {"Statistics.json.tmp-a1B2c3", "Preferences.json.tmp-XyZ123", "SaveFile.json.tmp-000000"}) {
        std::ofstream(folder / name) << "{";
    }
    // A near miss for the sweep: it contains ".tmp-" but has no ".json" before it, and four
    // characters after it where the others have six.
    std::ofstream(folder / "notes.tmp-kept") << "not ours";
    platform::Storage::SetDataFolder(folder.string());
    std::string error;
    // The sweep happens during the claim, so the files must exist and the folder be set first; a
    // failed claim ends the test here.
    ASSERT_TRUE(platform::Storage::ClaimDataFolder(&error)) << error;
    EXPECT_FALSE(std::filesystem::exists(folder / "Statistics.json.tmp-a1B2c3"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Preferences.json.tmp-XyZ123"));
    EXPECT_FALSE(std::filesystem::exists(folder / "SaveFile.json.tmp-000000"));
    EXPECT_TRUE(std::filesystem::exists(folder / "notes.tmp-kept")) << "a name the game never writes";
}

}  // namespace
