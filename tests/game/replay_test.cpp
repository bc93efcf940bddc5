/*
 * Plays seeded matches in the card-table scene and steps a rules::TableState through the same
 * cards. While a match runs, MarkingWatch sits between the table and the recorder and notes the
 * cards marked playable at the user's turns. ReplayTranscript then takes the transcript in order:
 * a play is checked and applied to the core, Expected turns the outcome into a queue of texts, and
 * the events that follow must match it through Words. Recorder and watch are gone before the
 * transcript is read. A hand-made transcript with a false turn shows that the replay can fail.
 */
#include "simulator/match_runner.hpp"
#include "simulator/transcript.hpp"
#include "platform/services/storage.hpp"
#include "players/player_controller.hpp"
#include "rules/rules.hpp"
#include "scenes/registry.hpp"
#include "state/game_manager.hpp"
#include "support/case_names.hpp"
#include "support/process_state.hpp"
#include "table/setup_table.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Whole matches through the real card-table scene, each replayed from its transcript through
// the rules core: the scene and the core must agree on every card.
namespace {

using nlohmann::json;
using rules::CardSet;
using rules::PlayOutcome;

// A text that does not parse fails the test but is skipped, so the caller still gets a set, short
// of that card.
CardSet SetOf(const json& cards) {
    CardSet set;
    for (const auto& text : cards) {
        const auto card = rules::ParseCard(text.get<std::string>());
        EXPECT_TRUE(card.has_value()) << text;
        if (card) {
            set.Add(rules::IdOf(*card));
        }
    }
    return set;
}

// Both sides of the marking check go through this, so a mismatch prints as card names and the
// trailing space cancels out.
std::string Texts(CardSet set) {
    std::string out;
    for (rules::CardId id : set) {
        out += rules::CardText(rules::CardOf(id)) + ' ';
    }
    return out;
}

// Keeps the order of play and uses the compact JSON form, because Words dumps the transcript's
// "cards" array the same way: a trick holding only the ace of spades gives ["AS"].
std::string Texts(const rules::Trick& trick) {
    json list = json::array();
    for (const rules::TrickPlay& play : trick.Plays()) {
        list.push_back(rules::CardText(play.card));
    }
    return list.dump();
}

/// Passes every table event on to the recorder, and at each card the user plays notes which
/// cards of his hand the table had marked playable for that turn (the played one included).
class MarkingWatch final : public TableEvents {
public:
    // Takes over the table's event sink, so the recorder hears of the table only through the
    // forwarding methods below.
    explicit MarkingWatch(app::MatchRecorder& recorder) : m_recorder(recorder) { setupTable::SetEventSink(this); }
    // The sink goes back to the recorder instead of being cleared, so the recorder must outlive
    // the watch: declare the watch after it.
    ~MarkingWatch() override { setupTable::SetEventSink(&m_recorder); }
    MarkingWatch(const MarkingWatch&) = delete;
    MarkingWatch& operator=(const MarkingWatch&) = delete;

    /// Play number (from 0, in the match) -> the cards marked playable.
    std::map<int, CardSet> marked;

    void Reset() {
        marked.clear();
        m_plays = 0;
    }

    void OnDeal(const std::vector<std::vector<const SingleCardInfo*>>& hands) override { m_recorder.OnDeal(hands); }
    void OnTurn(int seat) override { m_recorder.OnTurn(seat); }
    void OnPlay(int seat, const SingleCardInfo& card) override {
        // The first card of the match gets no entry in marked, so the replay makes no marking
        // check for it.
        if (seat == rules::kUserSeat && m_plays > 0) {
            const setupTable* table = setupTable::Instance();
            const auto* user = table->AllPayers[0]->GetComponent<playerController>();
            // The played card goes in first, so it counts whatever its tag is by now and whether
            // or not it is still in OwnCards.
            CardSet set = CardSet::Of(rules::IdOf(RulesCard(card)));
            for (const auto& c : user->OwnCards) {
                // The tag "card" is what counts as marked playable here; cards of the hand with
                // another tag stay out of the set.
                if (c->CompareTag("card")) {
                    set.Add(rules::IdOf(RulesCard(*c->GetComponent<SingleCardInfo>())));
                }
            }
            // The key is the count before this card, the same number ReplayTranscript holds in
            // replay.plays when it reaches the card: the fifth card of the match is stored and
            // looked up under 4.
            marked[m_plays] = set;
        }
        // Counts the cards of all seats, not just the user's, or the keys would drift from the
        // replay's count.
        ++m_plays;
        m_recorder.OnPlay(seat, card);
    }
    void OnKrosh(int receiverSeat) override { m_recorder.OnKrosh(receiverSeat); }
    void OnPickup(int seat, const std::vector<const SingleCardInfo*>& cards) override { m_recorder.OnPickup(seat, cards); }
    void OnDiscard(const std::vector<const SingleCardInfo*>& cards) override { m_recorder.OnDiscard(cards); }
    void OnOut(int seat) override { m_recorder.OnOut(seat); }

private:
    app::MatchRecorder& m_recorder;
    int m_plays = 0;
};

/// The events the core expects after a card, in the transcript's words (the result aside).
std::vector<std::string> Expected(const PlayOutcome& outcome) {
    std::vector<std::string> events;
    // The order of the texts matters, since the replay compares them one by one: a cut taken by
    // seat 2 with seat 3 to play gives "krosh 2", "pickup 2 [...]", then "turn 3". An outcome that
    // is neither a cut nor a discard adds nothing here.
    if (outcome.kind == PlayOutcome::Kind::Cut) {
        events.push_back("krosh " + std::to_string(outcome.taker));
        events.push_back("pickup " + std::to_string(outcome.taker) + ' ' + Texts(outcome.trick));
    } else if (outcome.kind == PlayOutcome::Kind::Discard) {
        events.push_back("discard " + Texts(outcome.trick));
    }
    for (int seat : outcome.out.Seats()) {
        events.push_back("out " + std::to_string(seat));
    }
    // A finished match has no next player. Its result is checked in ReplayTranscript on its own
    // and has no text in this queue.
    if (!outcome.matchOver) {
        events.push_back("turn " + std::to_string(outcome.next));
    }
    return events;
}

// Turns a transcript event into the wording Expected uses. An event of another kind comes back as
// its bare name, which equals no expected text because each of those carries a seat or cards, so
// it is reported as a mismatch.
std::string Words(const json& e) {
    const std::string ev = e["ev"];
    if (ev == "krosh") {
        return ev + ' ' + std::to_string(e["receiver"].get<int>());
    }
    if (ev == "pickup") {
        return ev + ' ' + std::to_string(e["seat"].get<int>()) + ' ' + e["cards"].dump();
    }
    if (ev == "discard") {
        return ev + ' ' + e["cards"].dump();
    }
    if (ev == "out" || ev == "turn") {
        return ev + ' ' + std::to_string(e["seat"].get<int>());
    }
    return ev;
}

// Tallies of one replayed match, summed over the matches of a case to show that the interesting
// situations did come up.
struct Replay {
    int plays = 0;
    int markings = 0;
    int cuts = 0;
    int fallbackLeads = 0;  ///< leads that did not go to the trick's winner
};

/// Replays one match's transcript through the core and checks every event against it.
Replay ReplayTranscript(const std::vector<json>& events, const std::map<int, CardSet>& marked) {
    Replay replay;
    // Empty until the deal event; the checks below rely on that to catch events that come too
    // early.
    std::optional<rules::TableState> state;
    std::vector<std::string> pending;  // what the core expects before the next card
    bool resultSeen = false;
    for (const json& e : events) {
        const std::string ev = e["ev"];
        // Names the event in each failure reported during this pass of the loop.
        SCOPED_TRACE(e.dump());
        if (ev == "match") {
            continue;
        }
        if (ev == "deal") {
            std::vector<CardSet> hands;
            for (const auto& hand : e["hands"]) {
                hands.push_back(SetOf(hand));
            }
            state = rules::TableState::Dealt(hands);
            EXPECT_TRUE(state.has_value()) << "the deal is not a whole deck";
            // EXPECT does not stop the function, and ASSERT cannot be used in one that returns a
            // value, so each check the rest depends on is followed by its own return.
            if (!state) {
                return replay;
            }
            continue;
        }
        if (!state) {
            ADD_FAILURE() << "an event before the deal";
            return replay;
        }
        // The result does not touch the queue: events still expected at this point stay in pending
        // and are reported after the loop.
        if (ev == "result") {
            resultSeen = true;
            EXPECT_TRUE(state->Over()) << "the scene ended a match the core plays on";
            const rules::Places& p = state->Result();
            EXPECT_EQ(e["winners"], json({p.winner1, p.winner2}));
            EXPECT_EQ(e["dorrik"].get<int>(), p.dorrik);
            continue;
        }
        if (ev != "play") {
            if (pending.empty()) {
                ADD_FAILURE() << "the core expected nothing more here";
                return replay;
            }
            EXPECT_EQ(Words(e), pending.front());
            // After the first mismatch the queue and the transcript no longer line up, so going on
            // would only add follow-up failures.
            if (Words(e) != pending.front()) {
                return replay;
            }
            pending.erase(pending.begin());
            continue;
        }
        // The message is built only when the check fails, so front() is not called on an empty
        // queue.
        EXPECT_TRUE(pending.empty()) << "a card was played while the core expected: " << pending.front();
        const int seat = e["seat"];
        const auto card = rules::ParseCard(e["card"].get<std::string>());
        EXPECT_TRUE(card.has_value());
        EXPECT_EQ(seat, state->ToPlay()) << "played out of turn";
        EXPECT_TRUE(card && state->Legal().Contains(rules::IdOf(*card)))
            << "the rules do not allow it; legal: " << Texts(state->Legal());
        // Repeats the three checks above as a condition: Play needs a readable card that is legal
        // for the seat to move.
        if (!card || seat != state->ToPlay() || !state->Legal().Contains(rules::IdOf(*card))) {
            return replay;
        }
        // Must come before Play: afterwards Legal() describes the next turn and replay.plays is
        // one higher. The marking has to equal the legal set, so a card too many fails just as one
        // too few does.
        if (const auto m = marked.find(replay.plays); m != marked.end()) {
            EXPECT_EQ(Texts(m->second), Texts(state->Legal())) << "the hand's marking differs from the rules";
            ++replay.markings;
        }
        const PlayOutcome outcome = state->Play(rules::IdOf(*card));
        ++replay.plays;
        replay.cuts += outcome.kind == PlayOutcome::Kind::Cut ? 1 : 0;
        // Counts a lead passed on: if seat 2 takes the discarded trick and the core names seat 3
        // next, this adds 1; if seat 2 leads, it adds 0. The end of the match is left out because
        // nobody leads then.
        replay.fallbackLeads +=
            outcome.kind == PlayOutcome::Kind::Discard && !outcome.matchOver && outcome.next != outcome.taker ? 1 : 0;
        pending = Expected(outcome);
    }
    EXPECT_TRUE(pending.empty()) << "the transcript ends before: " << (pending.empty() ? "" : pending.front());
    EXPECT_TRUE(resultSeen) << "no result";
    // Tests state first because a transcript without a deal leaves it empty.
    EXPECT_TRUE(state && state->Over());
    return replay;
}

/// A kind of table to replay: its seats, the computer players' level and the user's built-in
/// player. Medium and Hard tables are held to every check of an Easy one.
struct ReplayCase {
    int seats;
    GameDificulty opponents;
    bots::Level autoplay;
    int matches;
    const char* name;
};

// GoogleTest finds this by name and prints the case's label instead of its bytes.
void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

class ReplayThroughTheCore : public testsupport::FreshTestWithParam<ReplayCase> {
protected:
    ReplayThroughTheCore() : FreshTestWithParam("replay") {}
    void SetUp() override {
        scenes::RegisterAll();
        GameManager::Instance()->InitializeGame();
        // Set after InitializeGame, so the case's level stands whatever the initialisation puts
        // there.
        GameManager::Instance()->gamemode = GetParam().opponents;
    }
    // The manager is shared by the whole process; without the reset the next case would start with
    // this one's level.
    void TearDown() override { GameManager::ResetForTests(); }
};

TEST_P(ReplayThroughTheCore, EveryMarkingCutLeadLeavingAndResultOfTheSceneAgreesWithTheCore) {
    const ReplayCase& c = GetParam();
    const int players = c.seats;
    const int matches = c.matches;
    Replay total;
    for (int m = 0; m < matches; ++m) {
        // Gives each seat count its own range as long as a case has at most 100 matches: 3 seats
        // use 7300 to 7359, 4 seats start at 7400. Cases with the same seats but other levels
        // share seeds.
        const std::uint64_t seed = 7000 + static_cast<std::uint64_t>(100 * players + m);
        const std::string path = (scratch() / ("match_" + std::to_string(m) + ".jsonl")).string();
        std::map<int, CardSet> marked;
        {
            app::MatchRecorder recorder;
            std::string error;
            ASSERT_TRUE(recorder.OpenTranscript(path, &error)) << error;
            MarkingWatch watch(recorder);
            const app::MatchReport report = app::PlayMatch(players, seed, recorder, app::kStuckAfterSeconds, c.autoplay);
            ASSERT_TRUE(report.ended) << "seed " << seed;
            // Copied out because the watch ends with this block, while the replay needs the
            // markings after it.
            marked = watch.marked;
        }
        std::vector<json> events;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            events.push_back(json::parse(line));
        }
        SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
        const Replay replay = ReplayTranscript(events, marked);
        // ReplayTranscript only records failures, so this stops at the first match that disagrees,
        // with its seed in the trace.
        ASSERT_FALSE(HasFailure());
        total.plays += replay.plays;
        total.markings += replay.markings;
        total.cuts += replay.cuts;
        total.fallbackLeads += replay.fallbackLeads;
    }
    // The matches reach the cases that matter: the user's marked turns, cuts, and (at the
    // random tables, which reach it most often) leads that go past a winner who left with his trick.
    EXPECT_GT(total.markings, 10 * matches);
    // The floor grows with the case: 60 matches need at least 61 cuts, 20 need at least 21.
    EXPECT_GT(total.cuts, matches);
    if (c.opponents == GameDificulty::easy) {
        EXPECT_GT(total.fallbackLeads, 0);
    }
    RecordProperty("plays", total.plays);
    RecordProperty("fallback_leads", total.fallbackLeads);
}

// Each opponents' level meets each seat count, 330 matches in all. The user's level varies
// separately from the opponents' at the Medium and Hard tables.
INSTANTIATE_TEST_SUITE_P(
    Tables, ReplayThroughTheCore,
    ::testing::Values(ReplayCase{3, GameDificulty::easy, bots::Level::Easy, 60, "3 seats"},
                      ReplayCase{4, GameDificulty::easy, bots::Level::Easy, 60, "4 seats"},
                      ReplayCase{5, GameDificulty::easy, bots::Level::Easy, 60, "5 seats"},
                      ReplayCase{3, GameDificulty::Medium, bots::Level::Medium, 30, "3 seats medium"},
                      ReplayCase{4, GameDificulty::Medium, bots::Level::Hard, 30, "4 seats medium hard user"},
                      ReplayCase{5, GameDificulty::Medium, bots::Level::Easy, 30, "5 seats medium"},
                      ReplayCase{3, GameDificulty::Hard, bots::Level::Easy, 20, "3 seats hard"},
                      ReplayCase{4, GameDificulty::Hard, bots::Level::Hard, 20, "4 seats hard hard user"},
                      ReplayCase{5, GameDificulty::Hard, bots::Level::Medium, 20, "5 seats hard medium user"}),
    casenames::ByName{});

TEST(TranscriptReplay, AReplayThatDisagreesWithTheCoreFails) {
    // A transcript whose cut went to the wrong player: the replay must fail on it.
    std::vector<json> events;
    events.push_back(json{{"ev", "match"}});
    json hands = json::array();
    const auto& deck = rules::StandardDeck();
    // Deals the deck round the table: seat s gets positions s, s + 4, s + 8 and so on, which puts
    // position 12 in seat 0's hand (0, 4, 8, 12).
    for (int s = 0; s < 4; ++s) {
        json hand = json::array();
        for (int i = s; i < rules::kDeckSize; i += 4) {
            hand.push_back(rules::CardText(deck[static_cast<std::size_t>(i)]));
        }
        hands.push_back(hand);
    }
    events.push_back(json{{"ev", "deal"}, {"hands", hands}});
    // Seat 0 holds the ace of spades (deck position 12) and opens; seat 1 is told to play next
    // where the core says seat 1 plays: agreeing so far, then a turn to the wrong seat.
    events.push_back(json{{"ev", "play"}, {"seat", 0}, {"card", "AS"}});
    // The core's queue holds "turn 1" while Words gives "turn 2", so the replay stops here and
    // does not get as far as its end checks.
    events.push_back(json{{"ev", "turn"}, {"seat", 2}});
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // Failures raised in this block land in the array instead of failing the test. The block
        // has to close before the check below, or that check's own failure would be caught as
        // well.
        ReplayTranscript(events, {});
    }
    EXPECT_GT(failures.size(), 0) << "a turn to the wrong seat went unnoticed";
}

}  // namespace
