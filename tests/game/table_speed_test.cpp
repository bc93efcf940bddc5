#include "simulator/match_runner.hpp"
#include "simulator/transcript.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/storage.hpp"
#include "profile/save_data.hpp"
#include "scenes/registry.hpp"
#include "state/game_manager.hpp"
#include "state/table_settings.hpp"
#include "support/process_state.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <optional>

namespace {

/// Whole seeded matches at both table speeds, each with a profile in a folder of its own.
class TableSpeed : public testsupport::FreshTest {
protected:
    TableSpeed() : FreshTest("speed") {}
    void SetUp() override {
        scenes::RegisterAll();
        GameManager::Instance()->InitializeGame();
    }
    void TearDown() override {
        TableSettings::OverrideTableSpeed(std::nullopt);
    }

    struct Run {
        app::MatchReport report;
        std::vector<nlohmann::json> events;
    };

    /// One match of `seed` at `players` seats and the given speed, with its transcript.
    Run Play(TableSettings::Speed speed, int players, std::uint64_t seed) {
        TableSettings::SetTableSpeed(speed);
        SaveData::Instance()->UserCoins = 2000;
        const std::string path = (scratch() / "transcript.jsonl").string();
        Run run;
        {
            app::MatchRecorder recorder;
            std::string error;
            EXPECT_TRUE(recorder.OpenTranscript(path, &error)) << error;
            run.report = app::PlayMatch(players, seed, recorder);
        }
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            run.events.push_back(nlohmann::json::parse(line));
        }
        return run;
    }
};

TEST_F(TableSpeed, FastPlaysTheSameMatchWithEveryTableTimeHalved) {
    for (const int players : {3, 5}) {
        SCOPED_TRACE("players " + std::to_string(players));
        const Run normal = Play(TableSettings::Speed::Normal, players, 41);
        const Run fast = Play(TableSettings::Speed::Fast, players, 41);
        ASSERT_TRUE(normal.report.ended);
        ASSERT_TRUE(fast.report.ended);
        ASSERT_GT(normal.report.gameSeconds, 30.0);
        // Half to the rounding of the idle-skipping clock's float frame times (a few microseconds over
        // minutes): the pop-ins of banners run on real time, so the two clocks skip in other steps.
        EXPECT_NEAR(fast.report.gameSeconds * 2.0, normal.report.gameSeconds, 1e-5);

        ASSERT_EQ(fast.events.size(), normal.events.size());
        for (std::size_t i = 0; i < normal.events.size(); ++i) {
            nlohmann::json a = normal.events[i];
            nlohmann::json b = fast.events[i];
            // The transcript prints three decimals, so a half is within half a thousandth.
            EXPECT_NEAR(b["t"].get<double>() * 2.0, a["t"].get<double>(), 0.0011) << a.dump() << " / " << b.dump();
            a.erase("t");
            b.erase("t");
            EXPECT_EQ(a, b) << "event " << i;
        }
    }
}

TEST_F(TableSpeed, NormalIsTheDefaultAndTheCommandLineOverridesTheStoredChoice) {
    EXPECT_EQ(TableSettings::TableSpeed(), TableSettings::Speed::Normal);
    EXPECT_FLOAT_EQ(TableSettings::SpeedFactor(), 1.0f);
    TableSettings::SetTableSpeed(TableSettings::Speed::Fast);
    platform::Prefs::Reload();
    EXPECT_FLOAT_EQ(TableSettings::SpeedFactor(), 2.0f) << "the choice is kept in the preference store";
    TableSettings::OverrideTableSpeed(TableSettings::Speed::Normal);
    EXPECT_FLOAT_EQ(TableSettings::SpeedFactor(), 1.0f);
    EXPECT_EQ(platform::Prefs::GetInt(TableSettings::kSpeedKey), 1) << "an override is not stored";
}

}  // namespace
