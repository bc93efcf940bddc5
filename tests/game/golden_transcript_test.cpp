#include "simulator/match_runner.hpp"
#include "simulator/transcript.hpp"
#include "platform/services/storage.hpp"
#include "scenes/registry.hpp"
#include "state/game_manager.hpp"
#include "support/process_state.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <optional>

// A table opened without a choice plays exactly as it always has: the transcripts of a few
// seeded default matches are kept in tests/game/transcripts/ and must come out byte for byte
// the same (deal, every turn, card, cut, discard, leaving, the result and every time). A change
// that means to alter them (an engine timing mend, say) rewrites the files with
// DORRIK_RECORD_TRANSCRIPTS=1 and shows the difference in its commit.
namespace {

struct GoldenCase {
    int players;
    std::uint64_t seed;
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.players << " seats, seed " << c.seed; }

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class DefaultTableTranscript : public testsupport::FreshTestWithParam<GoldenCase> {
protected:
    DefaultTableTranscript() : FreshTestWithParam("golden") {}
    void SetUp() override {
        scenes::RegisterAll();
        GameManager::Instance()->InitializeGame();
    }
};

TEST_P(DefaultTableTranscript, IsTheOneRecorded) {
    const GoldenCase& c = GetParam();
    const std::string name = std::to_string(c.players) + "_seats_seed_" + std::to_string(c.seed) + ".jsonl";
    const std::filesystem::path kept = std::filesystem::path(DORRIK_TEST_FILES) / "transcripts" / name;
    const std::filesystem::path made = scratch() / name;
    {
        app::MatchRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.OpenTranscript(made.string(), &error)) << error;
        ASSERT_TRUE(app::PlayMatch(c.players, c.seed, recorder).ended);
    }
    const std::string transcript = ReadAll(made);
    ASSERT_FALSE(transcript.empty());
    if (const char* record = std::getenv("DORRIK_RECORD_TRANSCRIPTS"); record != nullptr && std::string(record) == "1") {
        std::filesystem::create_directories(kept.parent_path());
        std::filesystem::copy_file(made, kept, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "recorded " << kept;
    }
    ASSERT_TRUE(std::filesystem::exists(kept)) << kept << " is missing (record it with DORRIK_RECORD_TRANSCRIPTS=1)";
    const std::string expected = ReadAll(kept);
    if (transcript == expected) {
        return;
    }
    // Name the first line that differs rather than printing two whole matches.
    std::istringstream got(transcript);
    std::istringstream want(expected);
    std::string a;
    std::string b;
    for (int line = 1;; ++line) {
        const bool moreGot = static_cast<bool>(std::getline(got, a));
        const bool moreWant = static_cast<bool>(std::getline(want, b));
        if (!moreGot && !moreWant) {
            break;
        }
        ASSERT_EQ(a, b) << "line " << line << " of " << kept.filename();
    }
    FAIL() << "the transcripts differ in their line ends";
}

INSTANTIATE_TEST_SUITE_P(Seats, DefaultTableTranscript,
                         ::testing::Values(GoldenCase{3, 31}, GoldenCase{4, 41}, GoldenCase{5, 51}),
                         [](const ::testing::TestParamInfo<GoldenCase>& param) {
                             return std::to_string(param.param.players) + "SeatsSeed" + std::to_string(param.param.seed);
                         });

}  // namespace
