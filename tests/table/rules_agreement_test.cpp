#include "rules/table_state.hpp"
#include "table/table_fixture.hpp"

namespace table_test {
namespace {

// Staged endings that whole random matches seldom reach, played on the real table and in the
// rules core from the same hands: both must name the same places.

using Play = std::pair<int, std::pair<CardType, CardName>>;

struct EndingCase {
    const char* name;
    std::vector<std::vector<std::pair<CardType, CardName>>> hands;
    std::vector<std::vector<Play>> tricks;  ///< each trick's cards in the order laid
    rules::Places places;
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class Ending : public TableTest, public ::testing::WithParamInterface<EndingCase> {};

int SeatIndex(const TableTest& t, const GameObject* player) {
    for (int s = 0; s < 5; ++s) {
        if (player == t.Seat(s)) {
            return s;
        }
    }
    return -1;
}

TEST_P(Ending, TheTableAndTheCoreNameTheSamePlaces) {
    const EndingCase& c = GetParam();
    // The core, from the same hands, after the first trick of the match.
    rules::TableState::Setup setup;
    setup.seats = static_cast<int>(c.hands.size());
    for (std::size_t s = 0; s < c.hands.size(); ++s) {
        for (const auto& [suit, rank] : c.hands[s]) {
            setup.hands[s].Add(rules::IdOf(suit, rank));
        }
    }
    setup.toPlay = c.tricks.front().front().first;
    auto core = rules::TableState::FromSetup(setup);
    ASSERT_TRUE(core.has_value());

    Stage(c.hands);
    Quiet();
    table->FirstPile = false;
    for (const auto& trick : c.tricks) {
        for (const auto& [seat, card] : trick) {
            ASSERT_EQ(core->ToPlay(), seat);
            core->Play(rules::IdOf(card.first, card.second));
            Put(seat, card.first, card.second);
            harness->RunFor(0.25);
            table->OffAllTheTurns();
        }
        harness->RunFor(5.0);  // the discard and the hand-over of the lead
        if (!core->Over()) {
            std::vector<int> turns;
            for (int s = 0; s < setup.seats; ++s) {
                const bool turn = s == 0 ? user->MyTurn : Ai(s)->MyTurn;
                if (turn) {
                    turns.push_back(s);
                }
            }
            EXPECT_EQ(turns, std::vector<int>{core->ToPlay()}) << "who leads next";
        }
        table->OffAllTheTurns();
    }
    ASSERT_TRUE(core->Over());
    ASSERT_TRUE(handler->win);
    EXPECT_EQ(core->Result(), c.places);
    EXPECT_EQ(SeatIndex(*this, handler->Winner1.get()), c.places.winner1);
    EXPECT_EQ(SeatIndex(*this, handler->Winner2.get()), c.places.winner2);
    EXPECT_EQ(SeatIndex(*this, handler->Dorrik.get()), c.places.dorrik);
}

// Seat 1 goes out with the first trick; the user and seat 2 then both lay their last card in
// the next one. The built leaving check looks at them in the order they laid: whoever laid
// first is out first, and that decides who is named the Dorrik.
INSTANTIATE_TEST_SUITE_P(
    Table, Ending,
    ::testing::Values(
        EndingCase{"TheComputerPlayerLaysFirstTheUserIsNamed",
                   {{{H, CardName::five}, {D, CardName::two}}, {{H, CardName::three}}, {{H, CardName::k}, {D, CardName::four}}},
                   {{{1, {H, CardName::three}}, {2, {H, CardName::k}}, {0, {H, CardName::five}}},
                    {{2, {D, CardName::four}}, {0, {D, CardName::two}}}},
                   rules::Places{1, 2, 0}},
        EndingCase{"TheUserLaysFirstTheComputerPlayerIsNamed",
                   {{{H, CardName::k}, {D, CardName::two}}, {{H, CardName::three}}, {{H, CardName::five}, {D, CardName::four}}},
                   {{{1, {H, CardName::three}}, {2, {H, CardName::five}}, {0, {H, CardName::k}}},
                    {{0, {D, CardName::two}}, {2, {D, CardName::four}}}},
                   rules::Places{1, 0, 2}},
        EndingCase{"TheUserOutFirstTheHandsNameTheDorrikAndTheRunnerUp",
                   {{{H, CardName::two}},
                    {{H, CardName::three}, {C, CardName::four}},
                    {{H, CardName::four}, {D, CardName::four}, {D, CardName::five}},
                    {{H, CardName::five}, {C, CardName::six}}},
                   {{{0, {H, CardName::two}}, {1, {H, CardName::three}}, {2, {H, CardName::four}}, {3, {H, CardName::five}}}},
                   rules::Places{0, 1, 2}},
        // The trick's winner and the player whose card he overtook both go out with it: the next
        // seat after the winner that still holds cards leads.
        EndingCase{"TheWinnerAndHisFallbackGoOutTogether",
                   {{{H, CardName::two}, {C, CardName::nine}},
                    {{H, CardName::five}},
                    {{H, CardName::k}},
                    {{H, CardName::three}, {C, CardName::four}}},
                   {{{1, {H, CardName::five}}, {2, {H, CardName::k}}, {3, {H, CardName::three}}, {0, {H, CardName::two}}},
                    {{3, {C, CardName::four}}, {0, {C, CardName::nine}}}},
                   rules::Places{1, 2, 0}}),
    [](const ::testing::TestParamInfo<EndingCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace table_test
