/*
 * Runs whole seeded matches through the card-table scene and checks what comes out. One group
 * judges the MatchReport that PlayMatch returns: places, card count, coins and repeatability by
 * seed. Another reads the recorder's JSON transcript back from disk and follows the cards from
 * deal to result, and one cuts a match short to check the report of what it waits on. Small tests
 * of the text helpers and of table preparation close the set.
 */
#include "simulator/match_runner.hpp"
#include "simulator/transcript.hpp"
#include "platform/services/storage.hpp"
#include "platform/core/world.hpp"
#include "profile/save_data.hpp"
#include "scenes/registry.hpp"
#include "state/game_manager.hpp"
#include "table/single_card_info.hpp"
#include "support/process_state.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <numeric>
#include <set>
#include <string>
#include <optional>

namespace {

/// Whole matches through the real card-table scene, with the profile in a data folder of
/// the test's own.
class WholeMatches : public testsupport::FreshTest {
protected:
    WholeMatches() : FreshTest("game") {}
    void SetUp() override {
        scenes::RegisterAll();
        GameManager::Instance()->InitializeGame();
    }

    /// Plays `count` seeded matches at `players` seats and checks what every match must hold.
    void Soak(int players, std::uint64_t firstSeed, int count) {
        // One recorder serves the whole run of matches, so state left over from one match would
        // show up in the next.
        app::MatchRecorder recorder;
        int userWins = 0;
        for (int m = 0; m < count; ++m) {
            const std::uint64_t seed = firstSeed + static_cast<std::uint64_t>(m);
            const app::MatchReport r = app::PlayMatch(players, seed, recorder);
            // The trace is built after the match because it carries the report line; a failure
            // below then names the seed needed to play it again.
            SCOPED_TRACE("players " + std::to_string(players) + ", seed " + std::to_string(seed) + ": " +
                         app::ReportLine(r));
            ASSERT_TRUE(r.ended) << "the match got stuck; still waiting: " << ::testing::PrintToString(r.waits);
            // Asserted, not expected, since the lines below index both winners.
            ASSERT_EQ(r.winners.size(), 2u);
            EXPECT_NE(r.winners[0], r.winners[1]);
            EXPECT_GE(r.dorrik, 0);
            EXPECT_NE(r.dorrik, r.winners[0]);
            EXPECT_NE(r.dorrik, r.winners[1]);
            for (int seat : {r.winners[0], r.winners[1], r.dorrik}) {
                EXPECT_GE(seat, 0);
                EXPECT_LT(seat, players);
            }
            ASSERT_EQ(r.cardsInHands.size(), static_cast<std::size_t>(players));
            // No card may be lost or doubled: those still held plus those discarded make the full
            // pack of 52.
            EXPECT_EQ(std::accumulate(r.cardsInHands.begin(), r.cardsInHands.end(), 0) + r.cardsDiscarded, 52);
            // Seat 0 is the user. The winners were checked to differ, so this is 0 or 1.
            const int places = static_cast<int>(std::count(r.winners.begin(), r.winners.end(), 0));
            // The stake of 50 is always paid and a winning place brings 300, so the balance moves
            // by -50 on a loss and by +250 on a win.
            EXPECT_EQ(r.coinsAfter - r.coinsBefore, -50 + 300 * places);
            EXPECT_GT(r.tricks, 0);
            EXPECT_LE(r.gameSeconds, app::kStuckAfterSeconds);
            userWins += places;
        }
        // The user plays at random too, so he wins some and loses some.
        EXPECT_GT(userWins, 0);
        // Strict on both sides: with 100 matches the wins have to lie between 1 and 99, so a user
        // who always or never wins fails.
        EXPECT_LT(userWins, count);
    }
};

// The three seat counts start at 1000, 2000 and 3000, so with 100 matches each no seed is shared
// between them.
TEST_F(WholeMatches, HundredMatchesAtThreeSeatsAllEndWithAConsistentResult) { Soak(3, 1000, 100); }
TEST_F(WholeMatches, HundredMatchesAtFourSeatsAllEndWithAConsistentResult) { Soak(4, 2000, 100); }
TEST_F(WholeMatches, HundredMatchesAtFiveSeatsAllEndWithAConsistentResult) { Soak(5, 3000, 100); }

// A match changes the coin balance, so it is put back to 2000 before each run; otherwise the
// second run would start from a different profile than the first.
TEST_F(WholeMatches, TheSameSeedPlaysTheSameMatch) {
    app::MatchRecorder recorder;
    for (int players : {3, 5}) {
        SaveData::Instance()->UserCoins = 2000;
        const std::string first = app::ReportLine(app::PlayMatch(players, 77, recorder));
        SaveData::Instance()->UserCoins = 2000;
        const std::string second = app::ReportLine(app::PlayMatch(players, 77, recorder));
        EXPECT_EQ(first, second);
        SaveData::Instance()->UserCoins = 2000;
        // A neighbouring seed has to give another match, or the equality above would also hold if
        // the seed were ignored.
        EXPECT_NE(app::ReportLine(app::PlayMatch(players, 78, recorder)), first);
    }
}

TEST_F(WholeMatches, AMatchCutShortSaysWhichSequenceWaitsOnWhat) {
    app::MatchRecorder recorder;
    // Dealing takes about 6.2 s of game time, so a limit of 2 s falls in the middle of it.
    const app::MatchReport report = app::PlayMatch(4, 5, recorder, 2.0);  // still dealing
    ASSERT_FALSE(report.ended);
    // Other sequences may be waiting at the same moment, so one matching line is enough.
    const bool dealing = std::any_of(report.waits.begin(), report.waits.end(), [](const std::string& line) {
        return line.find("(setupTable): NullCardsDistribution waits") != std::string::npos;
    });
    EXPECT_TRUE(dealing) << ::testing::PrintToString(report.waits);
    // As --matches says it: the match, then each wait on a line of its own.
    const std::string said = app::StuckReport(report);
    EXPECT_EQ(said.substr(0, said.find('\n')), "dorrik: match " + std::to_string(report.match) + " (seed 5) is stuck after " +
                                                  app::SecondsText(report.gameSeconds) + " s of game time; still waiting:");
    for (const std::string& line : report.waits) {
        // The newlines on both sides make each wait fill a whole line, indented by two spaces, and
        // the last one must end in a newline too.
        EXPECT_NE(said.find("\n  " + line + "\n"), std::string::npos) << said;
    }
}

TEST_F(WholeMatches, TranscriptRecordsEveryCardFromTheDealToTheResult) {
    const std::string path = (scratch() / "transcript.jsonl").string();
    app::MatchReport report;
    {
        // The inner block destroys the recorder before the file is read back, so the test does not
        // rely on output being flushed while it is alive.
        app::MatchRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.OpenTranscript(path, &error)) << error;
        report = app::PlayMatch(4, 5, recorder);
    }
    ASSERT_TRUE(report.ended);

    std::ifstream in(path);
    std::vector<nlohmann::json> events;
    for (std::string line; std::getline(in, line);) {
        events.push_back(nlohmann::json::parse(line));
    }
    ASSERT_GE(events.size(), 4u);
    // Compares the whole object, so an extra or missing field in the opening event fails as well.
    EXPECT_EQ(events.front(), (nlohmann::json{{"t", 0}, {"ev", "match"}, {"players", 4}, {"seed", 5}}));
    EXPECT_EQ(events.back()["ev"], "result");
    EXPECT_EQ(events.back()["winners"], nlohmann::json(report.winners));
    EXPECT_EQ(events.back()["dorrik"], report.dorrik);

    double last = 0.0;
    std::set<std::string> dealt;
    // Multisets, because a card picked up from the pile can be played again and each time has to
    // count.
    std::multiset<std::string> played;
    std::multiset<std::string> returned;  // played cards that left the pile (discard or pickup)
    int plays = 0;
    int outs = 0;
    for (const auto& e : events) {
        const double t = e["t"].get<double>();
        // Events may share a time but never go backwards.
        EXPECT_GE(t, last) << e.dump();
        last = t;
        const std::string ev = e["ev"];
        if (ev == "deal") {
            ASSERT_EQ(e["hands"].size(), 4u);
            // 1 s, then 52 cards at 0.1 s; each wait ends on a frame, so up to a frame later each.
            EXPECT_GE(t, 6.2 - 1e-6);
            // The deal makes 53 waits, the opening second and one per card, so the latest time is
            // 6.2 + 53/60, about 7.08 s.
            EXPECT_LE(t, 6.2 + 53.0 / 60.0);
            for (const auto& hand : e["hands"]) {
                EXPECT_EQ(hand.size(), 13u);
                for (const auto& card : hand) {
                    // The insert reports false for a card already in the set, which catches one
                    // dealt twice.
                    EXPECT_TRUE(dealt.insert(card.get<std::string>()).second) << card;
                }
            }
        } else if (ev == "play") {
            ++plays;
            const std::string card = e["card"];
            EXPECT_TRUE(dealt.count(card)) << card;
            played.insert(card);
            EXPECT_GE(e["seat"].get<int>(), 0);
        } else if (ev == "discard" || ev == "pickup") {
            for (const auto& card : e["cards"]) {
                returned.insert(card.get<std::string>());
            }
        } else if (ev == "out") {
            ++outs;
        }
    }
    EXPECT_EQ(dealt.size(), 52u);
    EXPECT_TRUE(dealt.count("10H") && dealt.count("AS") && dealt.count("2C"));
    // Equality of multisets compares counts: a card played twice must also have left the pile
    // twice.
    EXPECT_EQ(played, returned) << "every card put down left the pile with its trick";
    EXPECT_EQ(plays, static_cast<int>(played.size()));
    EXPECT_GE(outs, 1);
    // Only discards are summed, as picked-up cards stay in the match; the total has to agree with
    // the report's own count.
    const int discarded = std::accumulate(events.begin(), events.end(), 0, [](int n, const nlohmann::json& e) {
        return e["ev"] == "discard" ? n + static_cast<int>(e["cards"].size()) : n;
    });
    EXPECT_EQ(discarded, report.cardsDiscarded);
}

TEST(CardText, RankThenSuit) {
    platform::World world;
    SingleCardInfo& card = *world.Create("Card")->AddComponent<SingleCardInfo>();
    card.Name = CardName::ten;
    card.Type = CardType::heart;
    EXPECT_EQ(app::CardText(card), "10H");
    card.Name = CardName::A;
    card.Type = CardType::spade;
    EXPECT_EQ(app::CardText(card), "AS");
    card.Name = CardName::q;
    card.Type = CardType::Diamond;
    EXPECT_EQ(app::CardText(card), "QD");
}

// At most three decimals, rounded, with trailing zeros dropped: 1.23456 gives 1.235 and
// 312.4000001 gives 312.4.
TEST(SecondsText, ShortDecimals) {
    EXPECT_EQ(app::SecondsText(0.0), "0");
    EXPECT_EQ(app::SecondsText(6.2), "6.2");
    EXPECT_EQ(app::SecondsText(312.4000001), "312.4");
    EXPECT_EQ(app::SecondsText(1.23456), "1.235");
}

// After the reset no stake is chosen, so PrepareTable fills in 50 and 300. With 500 and 2000
// already set, the second call changes the seats and leaves both amounts alone.
TEST(TableOptions, ACardTableGetsItsSeatsAndTheQuickPlayStakeOnlyWhenNoneIsChosen) {
    GameManager::ResetForTests();
    app::PrepareTable(5);
    EXPECT_EQ(GameManager::Instance()->Gameplayers, GamePlayers::Five);
    EXPECT_EQ(GameManager::Instance()->EntryFee, 50);
    EXPECT_EQ(GameManager::Instance()->PrizeAmount, 300);

    GameManager::Instance()->EntryFee = 500;
    GameManager::Instance()->PrizeAmount = 2000;
    app::PrepareTable(3);
    EXPECT_EQ(GameManager::Instance()->Gameplayers, GamePlayers::three);
    EXPECT_EQ(GameManager::Instance()->EntryFee, 500);
    EXPECT_EQ(GameManager::Instance()->PrizeAmount, 2000);
    EXPECT_TRUE(app::IsCardTableScene("GamePlay_"));
    EXPECT_TRUE(app::IsCardTableScene("GamePlay_ 2"));
    EXPECT_FALSE(app::IsCardTableScene("MainMenu"));
    // The stakes set above live in the singleton and would otherwise carry over into later tests.
    GameManager::ResetForTests();
}

}  // namespace
