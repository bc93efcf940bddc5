/*
 * Plays whole card tables by direct calls on a simulated clock and checks what the table does and
 * what each seat is told. Driver carries most tests: time moves in small steps, the messages of
 * each step are taken out, checked for hidden cards and filed by seat, and its PlayOut answers the
 * turns found there. Messages must be collected after each change, since they are judged against
 * the table as it stands at that moment. The snapshot tests use tables of computer players only,
 * and compare a restored table with the one it was taken from.
 */
#include "server/table.hpp"

#include "online/protocol.hpp"
#include "server/seat_referee.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

using server::Table;
using server::TableConfig;

// Simulated seconds per step. Time limits are met to within one step, so the tests look a little
// before and a little after a limit, not exactly on it.
constexpr double kStep = 0.05;

// A fixed seed makes the deal repeatable. Both waits are 20 s, and the times in the tests below
// (19.9, 19.8 + 0.3) are chosen around that number; change them together.
TableConfig Config(int seats, std::uint64_t seed) {
    TableConfig config;
    config.seats = seats;
    config.seed = seed;
    config.fillSeconds = 20.0;
    config.turnSeconds = 20.0;
    return config;
}

/// Drives a table on a clock of its own and reads every message like the seats would, checking
/// each against what its seat may see.
struct Driver {
    // The table is opened at time 0.0, where `now` starts too. Calls that pass 0.0 are therefore
    // made at the driver's own present until the first RunFor.
    Table table;
    double now = 0.0;
    // Each seat's messages in the order sent. Tests rely on that order when they take `back()` as
    // the newest.
    std::map<int, std::vector<nlohmann::json>> seen;
    /// The last turn message with legal cards each seat was sent, cleared when it plays.
    std::map<int, std::optional<nlohmann::json>> myTurn;

    explicit Driver(const TableConfig& config) : table("t1", config, 0.0) {}

    // Empties the table's outbox into `seen`. The hidden-card check uses the present state, so a
    // card laid between sending and collecting would be judged by the wrong hands. While there is
    // no state the check is skipped.
    void Collect() {
        for (server::Delivery& d : table.TakeDeliveries()) {
            if (const rules::TableState* state = table.State()) {
                EXPECT_TRUE(servertest::HiddenCardsSent(d.text, d.seat, *state, servertest::LaidEver(table)).Empty())
                    << "seat " << d.seat << " was sent a hidden card: " << d.text;
            }
            // A seat's legal cards hold only until it lays one or is sent the whole table. Its own
            // play clears them whoever chose the card, so a card laid by the table at the turn
            // limit also leaves no old turn to answer.
            nlohmann::json message = nlohmann::json::parse(d.text);
            EXPECT_EQ(message["v"], online::kProtocolVersion);
            if (message["type"] == "turn" && message.contains("legal")) {
                myTurn[d.seat] = message;
            } else if (message["type"] == "state" || (message["type"] == "play" && message["seat"] == d.seat)) {
                myTurn[d.seat].reset();
            }
            // Moved last, because the lines above still read the message and may copy it into
            // `myTurn`.
            seen[d.seat].push_back(std::move(message));
        }
        (void)table.TakeLog();
    }
    // Collects after every step, not once at the end. The 1e-9 absorbs the rounding of many
    // additions of 0.05, which could otherwise add a step: 7.5 s is 150 steps.
    void RunFor(double seconds) {
        const double end = now + seconds;
        while (now < end - 1e-9) {
            now += kStep;
            table.Advance(now);
            Collect();
        }
    }
    // Looks the seat up with `find`, so a seat that was sent nothing counts 0 and gets no empty
    // entry.
    [[nodiscard]] int Count(int seat, const std::string& type) const {
        int n = 0;
        if (const auto it = seen.find(seat); it != seen.end()) {
            for (const auto& m : it->second) {
                n += m["type"] == type ? 1 : 0;
            }
        }
        return n;
    }
    /// People lay their first legal card at once, until the match ends (bounded).
    void PlayOut() {
        // The bound is 20000 rounds of one step, 1000 simulated seconds, besides the cards laid in
        // them. Reaching it is no failure here, so callers check for Phase::Over themselves.
        for (int guard = 0; guard < 20000 && table.CurrentPhase() != Table::Phase::Over; ++guard) {
            for (auto& [seat, turn] : myTurn) {
                // A stored turn is answered only if the table still waits for that seat.
                if (turn && table.State() && table.State()->ToPlay() == seat) {
                    const auto card = online::ParseCardWire((*turn)["legal"][0].get<std::string>());
                    ASSERT_TRUE(card);
                    EXPECT_EQ(table.Play(seat, *card, now), Table::Refusal::None);
                    // Cleared before Collect: the card just laid may bring the same seat its next
                    // turn, and clearing afterwards would throw that away. Collect may add seats
                    // to the map during this loop, which leaves a std::map's iterators valid.
                    turn.reset();
                    Collect();
                }
            }
            RunFor(kStep);
        }
    }
};

TEST(OnlineTable, EmptySeatsGoToComputerPlayersAfterTheWait) {
    Driver d(Config(4, 7));
    ASSERT_EQ(d.table.Sit("Ann", 0.0), 0);
    d.Collect();
    // 19.9 s is just short of the 20 s wait; the 0.2 s further down passes it, at 20.1 s.
    d.RunFor(19.9);
    EXPECT_EQ(d.table.CurrentPhase(), Table::Phase::Filling);
    EXPECT_EQ(d.Count(0, "deal"), 0);
    d.RunFor(0.2);
    EXPECT_EQ(d.table.CurrentPhase(), Table::Phase::Playing);
    ASSERT_EQ(d.Count(0, "deal"), 1);
    // Three computer players now fill the table, yet only Ann counts as a person, and nobody can
    // sit down after the deal.
    EXPECT_EQ(d.table.People(), 1);
    EXPECT_EQ(d.table.Sit("Late", d.now), -1);
}

TEST(OnlineTable, CreatorsStartDealsAtOnceAndAFullTableDealsByItself) {
    Driver started(Config(5, 1));
    started.table.Sit("Ann", 0.0);
    started.table.Start(0.0);
    EXPECT_EQ(started.table.CurrentPhase(), Table::Phase::Playing);

    Driver full(Config(3, 2));
    full.table.Sit("A", 0.0);
    full.table.Sit("B", 0.0);
    EXPECT_EQ(full.table.CurrentPhase(), Table::Phase::Filling);
    // The last seat taken deals within Sit itself; no Advance is needed.
    full.table.Sit("C", 0.0);
    EXPECT_EQ(full.table.CurrentPhase(), Table::Phase::Playing);
    full.Collect();
    for (int s = 0; s < 3; ++s) {
        // No time has passed since the deal, so it is still the newest message of each seat.
        const auto hand = online::ParseCardsWire(full.seen[s].back()["hand"]);
        ASSERT_TRUE(hand);
        EXPECT_EQ(*hand, full.table.State()->Hand(s)) << "the deal message holds the seat's own hand";
    }
}

TEST(OnlineTable, WholeMatchesEndWithEveryCardAccountedAndNoHiddenCardSent) {
    for (const int seats : {3, 4, 5}) {
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            // Eighteen matches, each with its own seed, from 31 + 3 = 34 to 186 + 5 = 191. Odd
            // seeds run at pace 1, even ones at pace 0. Two seats are people, the other one to
            // three go to computer players.
            TableConfig config = Config(seats, seed * 31 + static_cast<std::uint64_t>(seats));
            config.pace = seed % 2 == 0 ? 0.0 : 1.0;
            Driver d(config);
            d.table.Sit("A", 0.0);
            d.table.Sit("B", 0.0);
            d.table.Start(0.0);
            d.Collect();
            d.PlayOut();
            ASSERT_EQ(d.table.CurrentPhase(), Table::Phase::Over) << seats << " seats, seed " << seed;
            const rules::Places places = d.table.State()->Result();
            for (int s = 0; s < 2; ++s) {
                ASSERT_EQ(d.Count(s, "result"), 1);
                EXPECT_EQ(d.seen[s].back()["winner1"], places.winner1);
                EXPECT_EQ(d.seen[s].back()["dorrik"], places.dorrik);
            }
            EXPECT_NE(places.dorrik, -1);
            // With four seats three players finish and the fourth is `dorrik`.
            EXPECT_EQ(static_cast<int>(d.table.State()->Finished().Size()), seats - 1)
                << "a table of people plays on to its last player";
        }
    }
}

TEST(OnlineTable, TheTurnLimitLaysMediumsCardForThePersonAndSaysSo) {
    Driver d(Config(3, 11));
    d.table.Sit("A", 0.0);
    d.table.Sit("B", 0.0);
    d.table.Sit("C", 0.0);
    d.Collect();
    d.RunFor(7.5);  // the deal, the opening ace and the turn passed
    const int toPlay = d.table.State()->ToPlay();
    ASSERT_TRUE(d.myTurn[toPlay]);
    const int before = d.Count(toPlay, "play");
    // The margins are narrow: the limit must run out between 27.3 s and 27.6 s on this clock. If
    // the deal or the opening takes longer or shorter, the 7.5 s above has to move with it.
    d.RunFor(19.8);
    EXPECT_EQ(d.Count(toPlay, "play"), before) << "the person still has time";
    d.RunFor(0.3);
    EXPECT_EQ(d.Count(toPlay, "notice"), 1);
    // Other messages may follow the play, so the newest play is searched from the end. All seats
    // are people with 20 s of their own, so no one else lays a card in the last 0.3 s.
    const nlohmann::json& last = [&]() -> const nlohmann::json& {
        for (auto it = d.seen[toPlay].rbegin(); it != d.seen[toPlay].rend(); ++it) {
            if ((*it)["type"] == "play") {
                return *it;
            }
        }
        return d.seen[toPlay].front();
    }();
    EXPECT_EQ(last["seat"], toPlay);
    EXPECT_EQ(last["auto"], true);
}

TEST(OnlineTable, CardsOutOfTurnNotHeldOrNotFollowingAreRefused) {
    Driver d(Config(3, 5));
    d.table.Sit("A", 0.0);
    d.table.Sit("B", 0.0);
    d.table.Sit("C", 0.0);
    EXPECT_EQ(d.table.Play(0, 0, 0.0), Table::Refusal::NotYourTurn) << "the opening ace is laid by the table";
    d.Collect();
    d.RunFor(7.5);
    // A reference to the live state, not a copy. The refused plays must leave it unchanged for the
    // later lines to hold, which is why the accepted card comes last.
    const rules::TableState& state = *d.table.State();
    const int toPlay = state.ToPlay();
    const int other = (toPlay + 1) % 3;
    // The neighbour's lowest card serves twice: the neighbour holds it but is not on turn, and the
    // player on turn does not hold it.
    const rules::CardId foreign = state.Hand(other).Lowest();
    EXPECT_EQ(d.table.Play(other, state.Hand(other).Lowest(), d.now), Table::Refusal::NotYourTurn);
    EXPECT_EQ(d.table.Play(toPlay, foreign, d.now), Table::Refusal::NotInHand);
    const rules::CardSet offSuit = state.Hand(toPlay) - state.Legal();
    // Nothing is left over when every card in the hand may be laid; then there is no illegal card
    // to try.
    if (!offSuit.Empty()) {
        EXPECT_EQ(d.table.Play(toPlay, offSuit.Lowest(), d.now), Table::Refusal::NotLegal);
    }
    EXPECT_EQ(d.table.Play(toPlay, state.Legal().Lowest(), d.now), Table::Refusal::None);
}

TEST(OnlineTable, AnAbsentPersonIsPlayedAtOnceAndGetsTheWholeTableBack) {
    Driver d(Config(4, 21));
    for (const char* name : {"A", "B", "C", "D"}) {
        d.table.Sit(name, 0.0);
    }
    d.Collect();
    d.RunFor(7.5);
    const int toPlay = d.table.State()->ToPlay();
    d.table.Away(toPlay, d.now);
    // Counted at the neighbour's seat, which is still connected and is told of the cards laid.
    const int played = d.Count((toPlay + 1) % 4, "play");
    d.RunFor(3.1);
    EXPECT_GT(d.Count((toPlay + 1) % 4, "play"), played) << "the computer player lays within its 3 s, not the 20 s";
    EXPECT_EQ(d.Count(toPlay, "notice"), 0);

    d.RunFor(30.0);
    const std::size_t seenBefore = d.seen[toPlay].size();
    d.table.Back(toPlay, d.now);
    d.Collect();
    ASSERT_GT(d.seen[toPlay].size(), seenBefore);
    const nlohmann::json* view = nullptr;
    // Only messages sent since the return are searched. `view` points into `seen`, so it must be
    // read before PlayOut adds messages and may move them.
    for (std::size_t i = seenBefore; i < d.seen[toPlay].size(); ++i) {
        if (d.seen[toPlay][i]["type"] == "state") {
            view = &d.seen[toPlay][i];
        }
    }
    ASSERT_NE(view, nullptr);
    const rules::TableState& state = *d.table.State();
    EXPECT_EQ(*online::ParseCardsWire((*view)["hand"]), state.Hand(toPlay));
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ((*view)["counts"][static_cast<std::size_t>(s)], state.Hand(s).Count());
    }
    EXPECT_EQ((*view)["toPlay"], state.ToPlay());
    d.PlayOut();
    EXPECT_EQ(d.table.CurrentPhase(), Table::Phase::Over);
}

TEST(OnlineTable, APersonWhoLeavesBeforeTheDealFreesTheSeat) {
    Driver d(Config(3, 3));
    d.table.Sit("A", 0.0);
    d.table.Sit("B", 0.0);
    d.table.Away(1, 1.0);
    EXPECT_EQ(d.table.FreeSeats(), 2);
    // The freed seat 1 is given out again before seat 2, which was never taken.
    EXPECT_EQ(d.table.Sit("C", 2.0), 1);
}

}  // namespace

/// Every card laid at a table of computer players, and its result, from `at` to its end.
std::vector<std::string> PlayOut(Table& table, double& now) {
    std::vector<std::string> plays;
    for (int i = 0; i < 20000 && table.CurrentPhase() != Table::Phase::Over; ++i) {
        now += kStep;
        table.Advance(now);
        for (const server::Delivery& d : table.TakeDeliveries()) {
            (void)d;  // nobody is connected: no seat is sent anything
            ADD_FAILURE() << "a message to an empty seat";
        }
        // One entry per step, changed or not, such as "12/2" for 12 cards discarded and seat 2 to
        // play. Two equal lists therefore agree in timing as well as in the cards' progress.
        if (const rules::TableState* state = table.State()) {
            plays.push_back(std::to_string(state->Discarded().Count()) + "/" + std::to_string(state->ToPlay()));
        }
    }
    const rules::Places& places = table.State()->Result();
    plays.push_back("result " + std::to_string(places.winner1) + std::to_string(places.winner2) + std::to_string(places.dorrik));
    return plays;
}

TEST(OnlineTable, ATableTakenUpFromItsSnapshotAtAnyCardPlaysOnAsTheOneThatWentOn) {
    for (const int seats : {3, 4, 5}) {
        for (const std::uint64_t cut : {0u, 1u, 7u, 30u}) {
            TableConfig config = Config(seats, 40 + static_cast<std::uint64_t>(seats));
            config.pace = 0.3;
            Table table("t1", config, 0.0);
            table.Start(0.0);
            // Nobody sits down, so computer players hold all seats and the match needs only the
            // clock.
            double now = 0.0;
            // Up to the `cut`th card laid.
            for (int i = 0; i < 20000 && table.Revision() < cut + 1 && table.CurrentPhase() != Table::Phase::Over; ++i) {
                now += kStep;
                table.Advance(now);
                (void)table.TakeDeliveries();
            }
            const nlohmann::json snapshot = table.Snapshot(now);
            std::string why;
            // Goes through text and back, so nothing can survive that the JSON does not carry.
            // Both tables continue from the same `now`.
            auto restored = Table::Restore("t1", nlohmann::json::parse(snapshot.dump()), now, why);
            ASSERT_NE(restored, nullptr) << why;
            for (int s = 0; s < seats; ++s) {
                const auto a = table.Observe(s);
                const auto b = restored->Observe(s);
                ASSERT_TRUE(a && b);
                EXPECT_EQ(a->hand, b->hand);
                EXPECT_EQ(a->trick.Cards(), b->trick.Cards());
                EXPECT_EQ(a->plays.size(), b->plays.size()) << "every card from the deal is remembered";
            }
            // PlayOut moves the clock it is given. Each table needs its own, or the second would
            // start where the first one ended.
            double laterNow = now;
            EXPECT_EQ(PlayOut(*restored, laterNow), PlayOut(table, now)) << seats << " seats, cut at card " << cut;
        }
    }
}

TEST(OnlineTable, SnapshotsThatDoNotMakeTheirTableAreRefused) {
    Table table("t1", Config(4, 3), 0.0);
    table.Start(0.0);
    double now = 0.0;
    for (int i = 0; i < 400 && table.Revision() < 12; ++i) {
        now += kStep;
        table.Advance(now);
        (void)table.TakeDeliveries();
    }
    const nlohmann::json good = table.Snapshot(now);
    struct Case {
        const char* name;
        const char* pointer;
        nlohmann::json value;
    };
    // Each case spoils one member. In the second, a card of seat 1 replaces one of seat 0, so one
    // card is there twice and another is missing.
    const Case cases[] = {
        {"a card laid twice", "/plays/1", good["plays"][0]},
        {"a hand dealt that is not one deck", "/dealt/0/0", good["dealt"][1][0]},
        {"a trick's start the cards do not lead to", "/match/tricks", 99},
        {"six seats", "/seats", 6},
        {"no such level", "/level", "grandmaster"},
        {"no such step", "/step", "dance"},
        {"a member of the wrong type", "/persons", "all"},
    };
    for (const Case& c : cases) {
        nlohmann::json bad = good;
        // The pointer must name a member the snapshot has: on a mutable value, operator[] adds a
        // missing one, and the case would no longer test what its name says.
        bad[nlohmann::json::json_pointer(c.pointer)] = c.value;
        std::string why;
        EXPECT_EQ(Table::Restore("t1", bad, now, why), nullptr) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
    std::string why;
    // The untouched snapshot is accepted, so the refusals above come from the one change made in
    // each.
    EXPECT_NE(Table::Restore("t1", good, now, why), nullptr) << why;
}
