/*
 * Plays complete matches on the hand-built table and checks that each comes to a proper end. A
 * parameter fixes the table size, the random seed and the level of the computer players. The test
 * waits for the user's turn, taps a random playable card and repeats until the match handler
 * reports the end. An event log gathers what the table announces meanwhile, and its counts are
 * compared with the final standings. Seed, level and event sink are all set before the first
 * frame, on which the table deals.
 */
#include "table/table_fixture.hpp"

#include "bots/decision_times.hpp"
#include "players/table_knowledge.hpp"
#include "state/opponent_level.hpp"

namespace table_test {
namespace {

struct MatchCase {
    GamePlayers size;
    int seats;
    std::uint64_t seed;
    /// The computer players' level (the table's own random players when Easy).
    GameDificulty opponents = GameDificulty::easy;
};

void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.seats << " seats, seed " << c.seed << ", " << OpponentLevel::Caption(c.opponents) << " opponents";
}

class WholeMatch : public TableTest, public ::testing::WithParamInterface<MatchCase> {};

/// Every card of the deck is somewhere: in a hand, on the pile or discarded.
int CardsAccountedFor(const TableTest& t, int seats) {
    int total = static_cast<int>(t.table->CurrentPileCards.size());
    for (int s = 0; s < seats; ++s) {
        total += t.HandOf(s);
    }
    // Discarded cards are known by their parent, so the whole deck is searched. With two cards
    // laid, 50 in the hands and none discarded yet, the total is 52.
    for (const auto& [key, card] : t.deck) {
        if (card->Parent() == t.table->PackedPile.get()) {
            ++total;
        }
    }
    return total;
}

TEST_P(WholeMatch, RunsToItsEndWithTheUserTappingPlayableCards) {
    const MatchCase& c = GetParam();
    // Replaces the seed that SetUp gave, so that the taps drawn below repeat from run to run.
    platform::Random::Seed(c.seed);
    if (c.opponents != GameDificulty::easy) {
        GameManager::Instance()->gamemode = c.opponents;
    }
    // Five seats are passed whatever the case; the size of the match goes in through c.size.
    Build(5, c.size);
    if (c.opponents != GameDificulty::easy) {
        // What the seats see, as the real table keeps it: Medium and Hard decide from it.
        world->Create("Knowledge")->AddComponent<TableKnowledge>();
    }
    (void)bots::DecisionTimes::Take();
    harness->SetSkipIdle(true);
    EventLog events;
    setupTable::SetEventSink(&events);
    std::vector<std::string> faults;
    events.onTurn = [&](int seat) {
        // Faults are gathered instead of asserted in the callback, so the match plays on and the
        // check after the loop reports the first.
        if (HandOf(seat) == 0) {
            faults.push_back("turn to the empty hand of seat " + std::to_string(seat));
        }
    };
    int taps = 0;
    while (!handler->win && world->time() < 3000.0) {
        // A computer player's card can end the match during this wait, so a win ends it too.
        const bool ready = harness->RunUntil([&] { return handler->win || user->AcceptsTouch(); }, 120.0);
        ASSERT_TRUE(ready) << "the match stalled at " << world->time() << " s; last event "
                           << (events.lines.empty() ? "none" : events.lines.back());
        if (handler->win) {
            break;
        }
        const auto playable = user->PlayableCards();
        ASSERT_FALSE(playable.empty());
        GameObject* card = playable[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(playable.size())))];
        // Read before the press: the hand must be one card smaller as soon as Press returns.
        const std::size_t before = user->OwnCards.size();
        harness->Press(user->TouchPoint(*card));
        ASSERT_EQ(user->OwnCards.size() + 1, before) << "a tap on a playable card plays it";
        ++taps;
        // While a cut is being picked up, cards travel one by one from pile to hand, and the sum
        // need not be 52.
        if (!table->Krosh && !table->CheckingKroshInProgress) {
            EXPECT_EQ(CardsAccountedFor(*this, c.seats), 52);
        }
    }
    EXPECT_TRUE(handler->win);
    // The message is evaluated only when the expectation fails, and then the list has a first
    // entry.
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_GT(taps, 0);
    EXPECT_GE(table->PositionHolders.size(), 1u);
    EXPECT_EQ(events.Count("deal"), 1);
    EXPECT_EQ(events.Count("out"), static_cast<int>(table->PositionHolders.size()));
    EXPECT_TRUE(handler->GameCompletePanel->ActiveSelf());
    const bool userOut = !table->PositionHolders.empty() &&
                         std::any_of(table->PositionHolders.begin(), table->PositionHolders.end(),
                                     [&](const platform::Ref<GameObject>& p) { return p.get() == Seat(0); });
    EXPECT_TRUE(userOut || table->CurrentPlayersInGame.size() == 1u);
    const auto decisions = bots::DecisionTimes::Take();
    EXPECT_FALSE(decisions[static_cast<std::size_t>(OpponentLevel::ToBots(c.opponents))].empty())
        << "the computer players did not play at their level";
}

INSTANTIATE_TEST_SUITE_P(Table, WholeMatch,
                         ::testing::Values(MatchCase{GamePlayers::three, 3, 1}, MatchCase{GamePlayers::three, 3, 2},
                                           MatchCase{GamePlayers::Four, 4, 3}, MatchCase{GamePlayers::Four, 4, 4},
                                           MatchCase{GamePlayers::Five, 5, 5}, MatchCase{GamePlayers::Five, 5, 6},
                                           MatchCase{GamePlayers::Five, 5, 7}, MatchCase{GamePlayers::three, 3, 8},
                                           MatchCase{GamePlayers::Four, 4, 9, GameDificulty::Medium},
                                           MatchCase{GamePlayers::three, 3, 10, GameDificulty::Hard},
                                           MatchCase{GamePlayers::Five, 5, 11, GameDificulty::Hard}),
                         [](const ::testing::TestParamInfo<MatchCase>& p) {
                             const GameDificulty level = p.param.opponents;
                             // Four seats, seed 9 and Medium give "4SeatsSeed9AgainstMedium"; Easy
                             // adds no ending. Names must be unique within the suite, which the
                             // differing seeds ensure.
                             return std::to_string(p.param.seats) + "SeatsSeed" + std::to_string(p.param.seed) +
                                    (level == GameDificulty::Medium ? "AgainstMedium"
                                     : level == GameDificulty::Hard ? "AgainstHard"
                                                                    : "");
                         });

}  // namespace
}  // namespace table_test
