/*
 * Plays seeded matches and replays each transcript against a rules-engine table that acts as
 * referee. PlayMatch drives the scene while the recorder keeps JSON lines, which the test then
 * reads in order: a deal builds the table, a turn stores its time, a play is checked before it is
 * applied, and a result is compared with the table's own. The order of events matters, because the
 * table has to be in step with the transcript when a card is judged.
 */
#include "simulator/match_runner.hpp"
#include "simulator/transcript.hpp"
#include "platform/services/storage.hpp"
#include "rules/rules.hpp"
#include "scenes/registry.hpp"
#include "state/game_manager.hpp"
#include "support/process_state.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>
#include <optional>

// Medium and Hard tables through the real scene: whole matches end, every card is one the
// rules allow, the result is the rules core's, and a computer player's card lands 3 s after
// its turn, as at an Easy table.
namespace {

using nlohmann::json;

// The opponents' strength goes in through GameManager and autoplay goes to PlayMatch, so the two
// vary independently: a Hard user can sit at a Medium table. The name becomes the test's suffix,
// so it has to be unique and alphanumeric.
struct LevelCase {
    GameDificulty opponents;
    bots::Level autoplay;
    int seats;
    const char* name;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would show the struct
// as raw bytes.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class LevelTables : public testsupport::FreshTestWithParam<LevelCase> {
protected:
    LevelTables() : FreshTestWithParam("levels") {}
    void SetUp() override {
        scenes::RegisterAll();
        GameManager::Instance()->InitializeGame();
    }
    // The test writes gamemode into the singleton, which outlives the fixture, so it is reset
    // here.
    void TearDown() override {
        GameManager::ResetForTests();
    }
};

TEST_P(LevelTables, PlayWholeMatchesByTheRulesAndTheTableTimings) {
    const LevelCase& c = GetParam();
    GameManager::Instance()->gamemode = c.opponents;
    app::MatchRecorder recorder;
    recorder.KeepTranscript();
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        const app::MatchReport report = app::PlayMatch(c.seats, seed * 101, recorder, app::kStuckAfterSeconds, c.autoplay);
        SCOPED_TRACE("seed " + std::to_string(seed * 101));
        ASSERT_TRUE(report.ended);
        std::istringstream lines(recorder.TakeTranscript());
        // Empty until the deal event, so a play recorded before any deal fails the assertion
        // instead of reading a missing table.
        std::optional<rules::TableState> table;
        std::array<double, rules::kMaxSeats> turnAt{};
        int plays = 0;
        for (std::string line; std::getline(lines, line);) {
            const json e = json::parse(line);
            const std::string ev = e["ev"];
            if (ev == "deal") {
                std::vector<rules::CardSet> hands;
                for (const auto& hand : e["hands"]) {
                    rules::CardSet set;
                    for (const auto& card : hand) {
                        set.Add(rules::IdOf(*rules::ParseCard(card.get<std::string>())));
                    }
                    hands.push_back(set);
                }
                table = rules::TableState::Dealt(hands);
                ASSERT_TRUE(table);
            } else if (ev == "turn") {
                turnAt[e["seat"].get<std::size_t>()] = e["t"].get<double>();
            } else if (ev == "play") {
                ASSERT_TRUE(table);
                const int seat = e["seat"];
                const rules::CardId card = rules::IdOf(*rules::ParseCard(e["card"].get<std::string>()));
                // Seat and legality are asked before Play, which moves the table on to the next
                // position.
                ASSERT_EQ(table->ToPlay(), seat);
                ASSERT_TRUE(table->Legal().Contains(card)) << line;
                // The user's seat and the match's first card are left out of the timing check. The
                // tolerance of 0.05 s is three frames at 60 a second.
                if (seat != rules::kUserSeat && plays > 0) {
                    EXPECT_NEAR(e["t"].get<double>() - turnAt[static_cast<std::size_t>(seat)], 3.0, 0.05) << line;
                }
                table->Play(card);
                ++plays;
            } else if (ev == "result") {
                ASSERT_TRUE(table && table->Over());
                const rules::Places& places = table->Result();
                EXPECT_EQ(e["winners"], json::array({places.winner1, places.winner2}));
                EXPECT_EQ(e["dorrik"], places.dorrik);
            }
        }
        // Guards against an empty pass: a transcript without play events would trip none of the
        // checks inside the loop.
        EXPECT_GT(plays, 13);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelTables,
    ::testing::Values(LevelCase{GameDificulty::Medium, bots::Level::Medium, 3, "MediumThreeSeats"},
                      LevelCase{GameDificulty::Medium, bots::Level::Hard, 5, "MediumFiveSeatsHardUser"},
                      LevelCase{GameDificulty::Hard, bots::Level::Easy, 4, "HardFourSeats"},
                      LevelCase{GameDificulty::Hard, bots::Level::Hard, 3, "HardThreeSeatsHardUser"}),
    [](const ::testing::TestParamInfo<LevelCase>& param) { return std::string(param.param.name); });

}  // namespace
