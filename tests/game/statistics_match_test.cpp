#include "simulator/match_runner.hpp"
#include "simulator/transcript.hpp"
#include "platform/services/log.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/storage.hpp"
#include "match/match_keeper.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "profile/statistics.hpp"
#include "scenes/registry.hpp"
#include "state/game_manager.hpp"
#include "state/match_save.hpp"
#include "support/case_names.hpp"
#include "support/process_state.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <optional>

namespace {

/// Whole seeded matches, each in a data folder of its own.
class MatchStatistics : public testsupport::FreshTest {
protected:
    MatchStatistics() : FreshTest("statistics") {}
    void SetUp() override {
        scenes::RegisterAll();
        platform::Log::SetQuiet(true);
    }
    void TearDown() override {
        platform::Storage::StopWriter();
        platform::Storage::SetWriteFault({});
        platform::Log::SetQuiet(false);
    }

    /// Plays match `seed` at four seats from a fresh profile in folder `name`.
    app::MatchReport Play(const std::string& name, std::uint64_t seed) {
        const std::filesystem::path folder = scratch() / name;
        std::filesystem::create_directories(folder);
        platform::Storage::SetDataFolder(folder.string());
        platform::Prefs::Reload();
        Statistics::Reload();
        GameManager::ResetForTests();
        GameManager::Instance()->InitializeGame();
        SaveData::Instance()->UserCoins = 2000;
        app::MatchRecorder recorder;
        return app::PlayMatch(4, seed, recorder);
    }

    [[nodiscard]] std::string SaveFileOf(const std::string& name) const {
        platform::Storage::SetDataFolder((scratch() / name).string());
        return platform::Storage::Read(SaveLoadManager::kFileName).value_or("");
    }
};

TEST_F(MatchStatistics, AMatchIsCountedWithTheUsersPlaceAndCoins) {
    for (const std::uint64_t seed : {3u, 8u, 21u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const app::MatchReport report = Play("seed" + std::to_string(seed), seed);
        ASSERT_TRUE(report.ended);
        Statistics::Reload();  // read back from the file
        const Statistics& s = Statistics::Live();
        // Seat 0 is the user. With winners {2, 0}, first is false and second is true, so the tally
        // starts 1, 0, 1; the size checks cover shorter lists.
        const bool first = !report.winners.empty() && report.winners[0] == 0;
        const bool second = report.winners.size() > 1 && report.winners[1] == 0;
        const bool dorrik = report.dorrik == 0;
        EXPECT_EQ(s.all, (Statistics::Tally{1, first ? 1 : 0, second ? 1 : 0, dorrik ? 1 : 0}));
        // One match in the profile means the seat and level breakdowns must equal the total.
        EXPECT_EQ(s.bySeats.at(4), s.all);
        EXPECT_EQ(s.byLevel.at("easy"), s.all);
        EXPECT_EQ(s.currentRun, dorrik ? 0 : 1);
        EXPECT_EQ(s.coinsLost, app::kQuickPlayEntryFee);
        EXPECT_EQ(s.coinsWon, first || second ? app::kQuickPlayPrize : 0);
    }
}

TEST_F(MatchStatistics, TheSaveFileIsByteForByteWhatItIsWithoutStatistics) {
    const app::MatchReport kept = Play("kept", 8);
    // The same match where the statistics file can never be written.
    platform::Storage::SetWriteFault([](std::string_view name) {
        return name == Statistics::kFileName ? std::string("Permission denied") : std::string();
    });
    const app::MatchReport without = Play("without", 8);
    platform::Storage::SetWriteFault({});
    ASSERT_TRUE(kept.ended);
    ASSERT_EQ(kept.coinsAfter, without.coinsAfter);
    EXPECT_TRUE(std::filesystem::exists(scratch() / "kept" / Statistics::kFileName));
    EXPECT_FALSE(std::filesystem::exists(scratch() / "without" / Statistics::kFileName));
    const std::string withStatistics = SaveFileOf("kept");
    ASSERT_FALSE(withStatistics.empty());
    EXPECT_EQ(withStatistics, SaveFileOf("without"));
}

}  // namespace

namespace {

/// Returns once the writer thread has done every write handed to it so far: a write of our own
/// waits for its turn behind them.
void WaitForTheWriter() { platform::Storage::Write("writer-turn.txt", "turn").Wait(); }

/// Where the prize of a result whose profile could not be saved ends up being saved.
struct UnsavedCase {
    const char* name;
    bool restart;  ///< the game ends and starts again, rather than trying again itself
    bool writer = false;  ///< the saves go through the writer thread, as in the window
};

void PrintTo(const UnsavedCase& c, std::ostream* os) { *os << c.name; }

class UnsavedResult : public MatchStatistics, public ::testing::WithParamInterface<UnsavedCase> {};

TEST_P(UnsavedResult, StaysKeptUntilTheProfileThatPaysItIsSaved) {
    // The disk fills up as the result is being paid: every profile write fails from then on.
    platform::Storage::SetWriteFault([](std::string_view name) {
        const auto kept = platform::Storage::Read(MatchSaveFile::kFileName);
        const bool paying = kept && kept->find("\"result\"") != std::string::npos;
        return paying && name == SaveLoadManager::kFileName ? std::string("No space left on device") : std::string();
    });
    if (GetParam().writer) {
        platform::Storage::StartWriter();
    }
    const app::MatchReport report = Play("unsaved", 8);
    ASSERT_TRUE(report.ended);
    // The window's next frame is told how the writes went.
    WaitForTheWriter();
    platform::Storage::DeliverWrites();
    const bool won = (!report.winners.empty() && report.winners[0] == 0) ||
                     (report.winners.size() > 1 && report.winners[1] == 0);
    const int coins = 2000 - app::kQuickPlayEntryFee + (won ? app::kQuickPlayPrize : 0);
    EXPECT_TRUE(MatchKeeper::Unsaved());
    EXPECT_TRUE(MatchSaveFile::Exists()) << "the result stays kept while its profile is not saved";
    EXPECT_FALSE(MatchKeeper::SaveUnsaved()) << "the disk is still full";

    platform::Storage::SetWriteFault({});
    if (GetParam().restart) {
        SaveData::InstallDefault();
        SaveLoadManager::LoadGame();
        Statistics::Reload();
        EXPECT_FALSE(MatchSaveFile::Load().has_value());
    }
    EXPECT_TRUE(MatchKeeper::SaveUnsaved());
    EXPECT_FALSE(MatchSaveFile::Exists());
    SaveData::InstallDefault();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance()->UserCoins, coins) << "the entry and the prize, each once";
    EXPECT_EQ(SaveData::Instance()->GamePlayed, 1);
    Statistics::Reload();
    EXPECT_EQ(Statistics::Live().all.matches, 1) << "the match counted once";
}

TEST_F(MatchStatistics, FromTheWriterThreadTheKeptResultGoesOnlyOnceItsPaymentIsOnDisk) {
    platform::Storage::StartWriter();
    const app::MatchReport report = Play("writer", 8);
    ASSERT_TRUE(report.ended);
    // The frame that ended the match handed its writes over without waiting for them.
    EXPECT_TRUE(MatchSaveFile::Exists()) << "the result is kept until its profile and statistics are written";
    WaitForTheWriter();
    EXPECT_TRUE(MatchSaveFile::Exists()) << "removed only once the outcome is told on the main thread";
    platform::Storage::DeliverWrites();
    EXPECT_FALSE(MatchSaveFile::Exists());
    EXPECT_FALSE(MatchKeeper::Unsaved());
    platform::Storage::StopWriter();
    SaveData::InstallDefault();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance()->UserCoins, report.coinsAfter);
    Statistics::Reload();
    EXPECT_EQ(Statistics::Live().all.matches, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnsavedResult,
                         ::testing::Values(UnsavedCase{"saved again by the same run", false},
                                           UnsavedCase{"paid at the next start", true},
                                           UnsavedCase{"saved again by the same run from the writer thread", false, true},
                                           UnsavedCase{"paid at the next start from the writer thread", true, true}),
                         casenames::ByName{});

}  // namespace
