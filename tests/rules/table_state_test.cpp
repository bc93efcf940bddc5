/*
 * Drives the match state machine from the deal to the result. A state comes either from Dealt,
 * which takes a whole deck and opens with the ace of spades, or from FromSetup, which takes a
 * position in the middle of a match; after that, Play is the call that moves it on, and its
 * PlayOutcome tells how the trick stands, who went out and who leads. Random matches check rules
 * that hold after each play, and fixed positions check single endings, cuts and lead changes card
 * by card.
 */
#include "rules/rules.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using rules::CardId;
using rules::CardSet;
using rules::PlayOutcome;
using rules::TableState;

// The text must name a card, because the optional from ParseCard is dereferenced directly.
CardId Id(const char* text) { return rules::IdOf(*rules::ParseCard(text)); }

CardSet Set(std::initializer_list<const char*> texts) {
    CardSet set;
    for (const char* t : texts) {
        set.Add(Id(t));
    }
    return set;
}

/// Deals a shuffled deck round the table.
std::vector<CardSet> Shuffled(int seats, std::mt19937_64& rng) {
    std::array<CardId, rules::kDeckSize> deck{};
    std::iota(deck.begin(), deck.end(), CardId{0});
    std::shuffle(deck.begin(), deck.end(), rng);
    std::vector<CardSet> hands(static_cast<std::size_t>(seats));
    for (std::size_t i = 0; i < deck.size(); ++i) {
        // Cards go round by index, so hands differ by at most one card: with 5 seats, 52 = 5 * 10
        // + 2 gives seats 0 and 1 eleven cards and the others ten.
        hands[i % hands.size()].Add(deck[i]);
    }
    return hands;
}

CardId RandomLegal(const TableState& state, std::mt19937_64& rng) {
    std::vector<CardId> legal(state.Legal().begin(), state.Legal().end());
    // The distribution includes both bounds, hence size() - 1. The legal set must not be empty, or
    // that subtraction would wrap round; the caller draws while the match is still running.
    return legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(rng)];
}

TEST(TableState, RandomMatchesEndWithTwoWinnersADorrikAndEveryCardAccountedFor) {
    std::mt19937_64 rng(20261223);
    int userDorrik = 0;
    for (int seats = rules::kMinSeats; seats <= rules::kMaxSeats; ++seats) {
        for (int m = 0; m < 400; ++m) {
            auto state = TableState::Dealt(Shuffled(seats, rng));
            ASSERT_TRUE(state.has_value());
            ASSERT_EQ(state->Legal(), CardSet::Of(rules::kAceOfSpades)) << "the ace of spades opens";
            int plays = 0;
            while (!state->Over()) {
                // A cut puts cards back into a hand, so the number of plays has no natural limit;
                // the cap turns an endless match into a failure instead of a hang.
                ASSERT_LT(++plays, 5000) << "the match never ends";
                const int seat = state->ToPlay();
                ASSERT_GE(seat, 0);
                ASSERT_FALSE(state->Hand(seat).Empty()) << "a player without cards was given the turn";
                const PlayOutcome outcome = state->Play(RandomLegal(*state, rng));
                CardSet all = state->Discarded();
                for (int s = 0; s < seats; ++s) {
                    ASSERT_TRUE((all & state->Hand(s)).Empty());
                    all |= state->Hand(s);
                }
                ASSERT_EQ(all | state->CurrentTrick().Cards(), CardSet::All());
                if (outcome.kind == PlayOutcome::Kind::Cut) {
                    EXPECT_NE(outcome.taker, seat) << "the cutting player never takes the pile";
                    // outcome.trick still holds the cards of the cut trick, though the table's own
                    // trick has been emptied, so its last card is the one that cut.
                    EXPECT_TRUE(state->Hand(outcome.taker).Contains(rules::IdOf(outcome.trick.Last().card)));
                }
            }
            const rules::Places& p = state->Result();
            ASSERT_GE(p.winner1, 0);
            ASSERT_GE(p.winner2, 0);
            ASSERT_GE(p.dorrik, 0);
            EXPECT_NE(p.winner1, p.winner2);
            EXPECT_NE(p.dorrik, p.winner1);
            EXPECT_NE(p.dorrik, p.winner2);
            EXPECT_EQ(state->ToPlay(), -1);
            EXPECT_TRUE(state->Legal().Empty());
            userDorrik += p.dorrik == rules::kUserSeat ? 1 : 0;
        }
    }
    // Across the 1200 matches at least one must end with the user as the loser; otherwise the loop
    // could pass without reaching that ending.
    EXPECT_GT(userDorrik, 0);
}

/// Plays the given cards in order, each by the player to play.
std::vector<PlayOutcome> PlayAll(TableState& state, std::initializer_list<const char*> cards) {
    std::vector<PlayOutcome> outcomes;
    for (const char* text : cards) {
        // EXPECT is used since ASSERT does not compile in a function that returns a value; a card
        // that is not legal is reported and then still played.
        EXPECT_TRUE(state.Legal().Contains(Id(text))) << text << " is not legal for seat " << state.ToPlay();
        outcomes.push_back(state.Play(Id(text)));
    }
    return outcomes;
}

/// A three-seat table in the middle of a match (the first trick done), seat `toPlay` to lead.
TableState Midgame(std::array<CardSet, 3> hands, int toPlay, rules::SeatList finished = {}) {
    TableState::Setup setup;
    setup.seats = 3;
    for (std::size_t s = 0; s < hands.size(); ++s) {
        setup.hands[s] = hands[s];
    }
    setup.finished = finished;
    setup.toPlay = toPlay;
    auto state = TableState::FromSetup(setup);
    EXPECT_TRUE(state.has_value());
    return *state;
}

TEST(TableState, TheFirstTrickIsNeverCutAndItsHighestSpadeLeadsNext) {
    // 4 seats: the ace holder leads; seat 2 holds no spade and throws a heart.
    std::vector<CardSet> hands(4);
    const std::array<std::vector<const char*>, 4> cards{{
        {"2S", "3S", "4S", "5S", "6S", "7S", "8S", "9S", "10S", "2H", "3H", "4H", "5H"},
        {"AS", "JS", "QS", "KS", "2C", "3C", "4C", "5C", "6C", "7C", "8C", "9C", "10C"},
        {"6H", "7H", "8H", "9H", "10H", "JH", "QH", "KH", "AH", "JC", "QC", "KC", "AC"},
        {"2D", "3D", "4D", "5D", "6D", "7D", "8D", "9D", "10D", "JD", "QD", "KD", "AD"},
    }};
    for (std::size_t s = 0; s < hands.size(); ++s) {
        for (const char* t : cards[s]) {
            hands[s].Add(Id(t));
        }
    }
    auto state = TableState::Dealt(hands);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->ToPlay(), 1);
    // Play starts at seat 1 and wraps: 1, 2, 3, 0. Seats 2 and 3 have no spade, so AH and 2D are
    // legal, and neither beats AS because they are of another suit.
    const auto outcomes = PlayAll(*state, {"AS", "AH", "2D", "2S"});
    EXPECT_EQ(outcomes[1].kind, PlayOutcome::Kind::Next) << "no cut in the first trick";
    EXPECT_EQ(outcomes[3].kind, PlayOutcome::Kind::Discard);
    EXPECT_EQ(outcomes[3].taker, 1);
    EXPECT_EQ(outcomes[3].next, 1);
    EXPECT_FALSE(state->FirstTrick());
    EXPECT_EQ(state->Discarded().Count(), 4);
}

TEST(TableState, ACutGivesThePileToTheHighestCardOfTheLedSuitWhoLeadsNext) {
    // Seat 1 leads 5H, seat 2 overtakes with KH, seat 0 has no heart and cuts with 2C.
    TableState state = Midgame({Set({"2C", "3C"}), Set({"5H", "6H", "4D"}), Set({"KH", "9S"})}, 1);
    const auto outcomes = PlayAll(state, {"5H", "KH", "2C"});
    const PlayOutcome& cut = outcomes.back();
    EXPECT_EQ(cut.kind, PlayOutcome::Kind::Cut);
    EXPECT_EQ(cut.taker, 2);
    EXPECT_EQ(cut.next, 2);
    EXPECT_EQ(state.Hand(2), Set({"9S", "5H", "KH", "2C"})) << "the cutting card goes with the pile";
    EXPECT_EQ(state.PickedUp(2), Set({"5H", "KH", "2C"})) << "everyone saw these go into that hand";
    EXPECT_EQ(state.CurrentTrick().Led(), CardType::none);
    EXPECT_EQ(state.Legal(), state.Hand(2)) << "the receiver leads with any card";
    // Playing a card that was picked up takes it out of the known ones, so PickedUp keeps to what
    // is still in the hand.
    state.Play(Id("KH"));
    EXPECT_EQ(state.PickedUp(2), Set({"5H", "2C"}));
}

TEST(TableState, ACutWithTheLastCardTakesTheCutterOutAndTheReceiverStays) {
    // Seat 1 lays its last card (a heart) and takes the pile back when seat 2 cuts with its last.
    TableState state = Midgame({Set({"2H", "3C"}), Set({"AH"}), Set({"9S"})}, 0);
    const auto outcomes = PlayAll(state, {"2H", "AH", "9S"});
    // The third card also fills the three-seat trick, yet the off-suit 9S makes this a cut and not
    // a discard.
    const PlayOutcome& cut = outcomes.back();
    EXPECT_EQ(cut.kind, PlayOutcome::Kind::Cut);
    // The pile has to reach seat 1 before empty hands are looked for; otherwise seat 1, which had
    // just laid AH, would be counted out as well.
    EXPECT_EQ(cut.taker, 1);
    ASSERT_EQ(cut.out.Size(), 1u);
    EXPECT_EQ(cut.out[0], 2);
    EXPECT_FALSE(state.Over());
    EXPECT_EQ(state.InGame().Size(), 2u);
    EXPECT_EQ(state.ToPlay(), 1);
}

TEST(TableState, TheUserGoingOutEndsTheMatchAndTheHandsNameTheDorrik) {
    // 5 seats, two already out; the user lays his last card and the trick is discarded.
    TableState::Setup setup;
    setup.seats = 5;
    setup.hands[0] = Set({"2H"});
    setup.hands[1] = Set({"3H", "4C", "5C"});
    setup.hands[3] = Set({"4H", "4D", "5D", "6D"});
    // The order of these calls counts: the first seat appended becomes winner1 and the next
    // winner2.
    setup.finished.Append(2);
    setup.finished.Append(4);
    setup.toPlay = 0;
    auto state = TableState::FromSetup(setup);
    ASSERT_TRUE(state.has_value());
    const auto outcomes = PlayAll(*state, {"2H", "3H", "4H"});
    EXPECT_TRUE(outcomes.back().matchOver);
    EXPECT_EQ(state->Result(), (rules::Places{2, 4, 3})) << "seat 3 holds the most cards";

    // The user goes out first: the runner-up by cards takes the second place.
    TableState::Setup early;
    early.seats = 4;
    early.hands[0] = Set({"2H"});
    early.hands[1] = Set({"3H", "4C", "5C"});
    early.hands[2] = Set({"4H", "4D", "5D", "6D"});
    early.hands[3] = Set({"5H", "6C"});
    early.toPlay = 0;
    auto first = TableState::FromSetup(early);
    ASSERT_TRUE(first.has_value());
    PlayAll(*first, {"2H", "3H", "4H", "5H"});
    EXPECT_TRUE(first->Over());
    // Seats 1, 2 and 3 are left with 2, 3 and 1 cards. Seat 2 has the most and is the dorrik, seat
    // 1 comes next and takes the second place, and seat 3, with the fewest, gets none.
    EXPECT_EQ(first->Result(), (rules::Places{0, 1, 2}));
}

TEST(TableState, TheLastComputerPlayerOutLeavesTheUserAsTheDorrik) {
    TableState state = Midgame({Set({"2H", "3H", "9C"}), Set({"4H"}), Set({"5H", "6H"})}, 1);
    const auto first = PlayAll(state, {"4H", "6H", "2H"});
    EXPECT_EQ(first.back().kind, PlayOutcome::Kind::Discard);
    ASSERT_EQ(first.back().out.Size(), 1u);
    EXPECT_EQ(first.back().out[0], 1);
    EXPECT_EQ(first.back().next, 2);
    const auto second = PlayAll(state, {"5H", "3H"});
    EXPECT_TRUE(second.back().matchOver);
    EXPECT_EQ(state.Result(), (rules::Places{1, 2, 0}));
}

TEST(TableState, TwoPlayersOutInOneTrickLeaveTogetherAndTheLeadGoesOn) {
    // 4 seats: seat 2 wins the trick with its last card and seat 3 also lays its last one; the
    // card seat 2 overtook was seat 1's, so seat 1 leads.
    TableState::Setup setup;
    setup.seats = 4;
    setup.hands[0] = Set({"2H", "9C"});
    setup.hands[1] = Set({"5H", "8C"});
    setup.hands[2] = Set({"KH"});
    setup.hands[3] = Set({"3H"});
    setup.toPlay = 1;
    auto state = TableState::FromSetup(setup);
    ASSERT_TRUE(state.has_value());
    const auto outcomes = PlayAll(*state, {"5H", "KH", "3H", "2H"});
    const PlayOutcome& end = outcomes.back();
    EXPECT_EQ(end.kind, PlayOutcome::Kind::Discard);
    EXPECT_EQ(end.taker, 2);
    ASSERT_EQ(end.out.Size(), 2u);
    EXPECT_EQ(end.out[0], 2);
    EXPECT_EQ(end.out[1], 3);
    // Going on from the winner to the next seat with cards would give seat 0, so 1 shows that the
    // overtaken player is tried first.
    EXPECT_EQ(end.next, 1);
    EXPECT_EQ(state->InGame().Size(), 2u);
}

TEST(TableState, AWinnerWhoLedUnbeatenAndWentOutPassesTheLeadToTheNextSeatWithCards) {
    TableState::Setup setup;
    setup.seats = 4;
    setup.hands[0] = Set({"2H", "9C"});
    setup.hands[1] = Set({"5H", "8C"});
    setup.hands[2] = Set({"AH"});
    setup.hands[3] = Set({"3H", "4C"});
    setup.toPlay = 2;
    auto state = TableState::FromSetup(setup);
    ASSERT_TRUE(state.has_value());
    // AH is led and not overtaken, so no other player's card can pass the lead; the search starts
    // after seat 2 and finds seat 3, which still has 4C.
    const auto outcomes = PlayAll(*state, {"AH", "3H", "2H", "5H"});
    EXPECT_EQ(outcomes.back().taker, 2);
    EXPECT_EQ(outcomes.back().next, 3);
}

TEST(TableState, SetupsThatContradictThemselvesAreRefused) {
    TableState::Setup good;
    good.seats = 3;
    good.hands[0] = Set({"2H"});
    good.hands[1] = Set({"3H"});
    good.hands[2] = Set({"4H"});
    good.toPlay = 1;
    // The base must be accepted first, so that each refusal below comes from the change made to
    // it.
    ASSERT_TRUE(TableState::FromSetup(good).has_value());

    std::vector<std::pair<const char*, TableState::Setup>> bad;
    auto add = [&](const char* name, auto change) {
        TableState::Setup s = good;
        change(s);
        bad.emplace_back(name, s);
    };
    add("too few seats", [](auto& s) { s.seats = 2; });
    add("a card held twice", [](auto& s) { s.hands[2].Add(Id("2H")); });
    add("a hand beyond the table", [](auto& s) { s.hands[4] = Set({"9D"}); });
    add("the turn to a player without cards", [](auto& s) {
        s.toPlay = 0;
        s.hands[0] = CardSet();
    });
    add("the turn beyond the table", [](auto& s) { s.toPlay = 3; });
    add("the user finished", [](auto& s) { s.finished.Append(0); });
    add("a finished player who holds cards", [](auto& s) { s.finished.Append(2); });
    // Seat 0 has laid the card and seat 1 is to play, so the turn is right and the doubled 3H is
    // what gets refused.
    add("a trick card also in a hand", [](auto& s) { s.trick.Add(0, *rules::ParseCard("3H")); });
    add("the turn out of order in a trick", [](auto& s) {
        s.trick.Add(0, *rules::ParseCard("9H"));
        s.toPlay = 2;
    });
    // Cards found neither in a hand nor in the trick count as discarded, here 49 of 52, and none
    // can be discarded before the first trick is done.
    add("cards discarded before the first trick ended", [](auto& s) { s.firstTrick = true; });
    for (const auto& [name, setup] : bad) {
        EXPECT_FALSE(TableState::FromSetup(setup).has_value()) << name;
    }
    EXPECT_FALSE(TableState::Dealt(std::vector<CardSet>(4)).has_value()) << "hands that are not a deck";
}

}  // namespace
