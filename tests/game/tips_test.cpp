/*
 * Plays seeded matches with the first-match tips on and off, and judges them by the lines they
 * log, the flags kept per profile and the transcript. FreshProfile must come before the switch is
 * set or a match is played, because it moves to a new data folder and reloads the preferences.
 * Play then returns the transcript text, while a LogCapture opened by the test collects the tip
 * lines of the matches run during its life.
 */
#include "simulator/match_runner.hpp"
#include "simulator/transcript.hpp"
#include "match/first_match_tips.hpp"
#include "platform/services/log.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/storage.hpp"
#include "profile/save_data.hpp"
#include "profile/statistics.hpp"
#include "scenes/registry.hpp"
#include "state/game_manager.hpp"
#include "state/table_settings.hpp"
#include "support/process_state.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <optional>

namespace {

using Tip = FirstMatchTips::Tip;

/// Whole seeded matches with and without the first-match tips, each profile in a folder of its own.
class Tips : public testsupport::FreshTest {
protected:
    Tips() : FreshTest("tips") {}
    void SetUp() override {
        scenes::RegisterAll();
        // Quiet logging does not hide lines from LogCapture, on which the tests below depend.
        platform::Log::SetQuiet(true);
    }
    void TearDown() override {
        platform::Log::SetQuiet(false);
    }

    /// Starts a fresh profile in folder `name`.
    void FreshProfile(const std::string& name) {
        const std::filesystem::path folder = scratch() / name;
        std::filesystem::create_directories(folder);
        // The folder has to change before the reload, so that the preferences, and with them the
        // tips switch, come from the new profile.
        platform::Storage::SetDataFolder(folder.string());
        platform::Prefs::Reload();
        GameManager::ResetForTests();
        GameManager::Instance()->InitializeGame();
    }

    /// Match `seed` at `players` seats in the current profile; returns its transcript.
    std::string Play(int players, std::uint64_t seed, app::MatchReport* report = nullptr) {
        // Each match starts from the same purse, so gains and losses of one do not carry into the
        // next.
        SaveData::Instance()->UserCoins = 2000;
        const std::string path = (scratch() / "transcript.jsonl").string();
        {
            // The recorder ends with this block, before the file is read back.
            app::MatchRecorder recorder;
            std::string error;
            EXPECT_TRUE(recorder.OpenTranscript(path, &error)) << error;
            const app::MatchReport r = app::PlayMatch(players, seed, recorder);
            EXPECT_TRUE(r.ended);
            if (report != nullptr) {
                *report = r;
            }
        }
        std::ifstream in(path);
        std::stringstream text;
        // An empty or unopened file yields an empty string, not an error, so callers that compare
        // transcripts must check for it.
        text << in.rdbuf();
        return text.str();
    }

    static int TipLines(const platform::LogCapture& log) {
        int n = 0;
        for (const auto& line : log.Lines()) {
            // With start position 0, rfind can match only at the beginning, so a line that merely
            // mentions a tip is not counted.
            n += line.text.rfind("tip: ", 0) == 0 ? 1 : 0;
        }
        return n;
    }
};

TEST_F(Tips, NeverMoveATimingOfTheTable) {
    for (const int players : {3, 4, 5}) {
        SCOPED_TRACE("players " + std::to_string(players));
        FreshProfile("off" + std::to_string(players));
        // Set after FreshProfile, whose reload would otherwise replace it.
        TableSettings::SetTipsOn(false);
        const std::string without = Play(players, 17);
        // The second profile brings the switch back to its default and has no tips seen yet; the
        // players and the seed stay the same.
        FreshProfile("on" + std::to_string(players));
        platform::LogCapture log;
        const std::string with = Play(players, 17);
        EXPECT_GE(TipLines(log), 2) << "the tips were shown in this match";
        // Two empty transcripts would also compare equal.
        ASSERT_FALSE(without.empty());
        EXPECT_EQ(with, without) << "the same events at the same times";
    }
}

TEST_F(Tips, EachAppearsOnceAProfileAtTheMomentItMatters) {
    FreshProfile("profile");
    // Two counts are kept over four matches of one profile: tips logged, and at the end the flags
    // set. A tip shown in two matches would add 2 to shown but only 1 to seen.
    int kroshes = 0;
    int shown = 0;
    for (const std::uint64_t seed : {3u, 5u, 8u, 13u}) {
        platform::LogCapture log;
        app::MatchReport report;
        Play(4, seed, &report);
        kroshes += report.kroshes;
        for (int t = 0; t < FirstMatchTips::kTipCount; ++t) {
            const Tip tip = static_cast<Tip>(t);
            if (tip == Tip::FirstOut) {
                continue;  // names the player, counted below
            }
            const int lines = log.Count("tip: " + FirstMatchTips::Text(tip));
            EXPECT_LE(lines, 1);
            shown += lines;
        }
        // The text depends on who left, so either wording counts, and at most one per match.
        shown += log.Contains("has no cards left and is out") || log.Contains("You have no cards left") ? 1 : 0;
        // Only the first seed plays on an untouched profile, so only here is it certain which tips
        // are due.
        if (seed == 3u) {
            EXPECT_EQ(log.Count("tip: " + FirstMatchTips::Text(Tip::FirstTurn)), 1) << "the first turn of the first match";
            EXPECT_TRUE(FirstMatchTips::Seen(Tip::FirstOut)) << "someone always leaves the table";
            EXPECT_EQ(FirstMatchTips::Seen(Tip::FirstKrosh), report.kroshes > 0);
        }
    }
    // Without a krosh in these matches the FirstKrosh check would have nothing to show.
    ASSERT_GT(kroshes, 0);
    EXPECT_TRUE(FirstMatchTips::Seen(Tip::FirstTurn));
    EXPECT_TRUE(FirstMatchTips::Seen(Tip::FirstKrosh));
    int seen = 0;
    for (int t = 0; t < FirstMatchTips::kTipCount; ++t) {
        seen += FirstMatchTips::Seen(static_cast<Tip>(t)) ? 1 : 0;
    }
    EXPECT_EQ(shown, seen) << "each tip shown is remembered, and shown once in all the matches";

    // A later match of the same profile shows none; a fresh profile sees them again.
    platform::LogCapture later;
    Play(4, 3);
    EXPECT_EQ(TipLines(later), 0);
    FirstMatchTips::Forget();
    Play(4, 3);
    // The same capture covers both matches; the first added no lines, so these come from the one
    // after Forget.
    EXPECT_GE(TipLines(later), 2);
}

TEST_F(Tips, TheSettingsSwitchTurnsThemOff) {
    FreshProfile("off");
    TableSettings::SetTipsOn(false);
    platform::LogCapture log;
    Play(4, 3);
    EXPECT_EQ(TipLines(log), 0);
    for (int t = 0; t < FirstMatchTips::kTipCount; ++t) {
        // The switch must not mark tips as seen, or they would be lost to a player who turns them
        // on later.
        EXPECT_FALSE(FirstMatchTips::Seen(static_cast<Tip>(t))) << "a tip not shown is still to come";
    }
}

}  // namespace
