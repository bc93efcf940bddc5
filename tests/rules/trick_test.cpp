/*
 * Tests the rules that judge one trick: which card is highest, when an off-suit card cuts, when
 * the trick is full, who leads next, and who leaves or loses at the end. The Trick class gathers
 * cards as they are laid, while the other rules are plain functions fed with numbers and flags, so
 * table-driven cases can reach situations without playing a match.
 */
#include "rules/trick.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rules::Card;

Card C(const char* text) { return *rules::ParseCard(text); }
// The name stays at two whatever the power, so a test built on these cards passes only if the
// trick compares power and not the name.
Card Led(CardType suit, int power) { return Card{suit, CardName::two, power}; }

// ---- highest card of the led suit ----

TEST(Trick, TheFirstCardLeadsAndIsBothHighestAndSecond) {
    rules::Trick trick;
    EXPECT_EQ(trick.Led(), CardType::none);
    trick.Add(2, C("7H"));
    EXPECT_EQ(trick.Led(), CardType::heart);
    EXPECT_EQ(trick.Highest().player, 2);
    EXPECT_EQ(trick.Second().player, 2);
    EXPECT_EQ(trick.Last().card, C("7H"));
}

TEST(Trick, OnlyAStrictlyStrongerCardOfTheLedSuitTakesOver) {
    rules::Trick trick;
    trick.Add(0, Led(CardType::heart, 5));
    trick.Add(1, Led(CardType::heart, 13));
    // 10 is below the 13 on the table, so neither place changes: the second stays with seat 0,
    // whose 5 was the highest when 13 came.
    trick.Add(2, Led(CardType::heart, 10));
    EXPECT_EQ(trick.Highest().player, 1);
    EXPECT_EQ(trick.Second().player, 0) << "the second is the card the highest overtook, not the second strongest";

    rules::Trick offSuit;
    offSuit.Add(0, C("2D"));
    offSuit.Add(1, C("AS"));
    EXPECT_EQ(offSuit.Highest().player, 0) << "a card of another suit never wins, however strong";

    // A deck holds no two equal cards, so a tie has to be built by hand; it shows that the
    // comparison is strict.
    rules::Trick tie;
    tie.Add(0, Led(CardType::club, 8));
    tie.Add(1, Led(CardType::club, 8));
    EXPECT_EQ(tie.Highest().player, 0) << "a tie keeps the earlier card";
}

TEST(Trick, RefusesACardBeyondOnePerSeat) {
    rules::Trick trick;
    for (int seat = 0; seat < rules::kMaxSeats; ++seat) {
        EXPECT_TRUE(trick.Add(seat, rules::CardOf(static_cast<rules::CardId>(seat))));
    }
    EXPECT_FALSE(trick.Add(0, C("AH")));
    EXPECT_EQ(trick.Size(), 5u);
    EXPECT_EQ(trick.Cards().Count(), 5);
}

// ---- the cut ----

struct CutCase {
    const char* name;
    Card card;
    // Counts the card being laid too, so 1 stands for the lead and a cut needs 2 or more.
    std::size_t pileSize;
    bool firstTrick;
    bool cut;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class Cut : public ::testing::TestWithParam<CutCase> {};

TEST_P(Cut, OnlyAnotherSuitAfterTheLeadFromTheSecondTrickOn) {
    const CutCase& c = GetParam();
    EXPECT_EQ(rules::IsCut(c.card, CardType::heart, c.pileSize, c.firstTrick), c.cut);
}

INSTANTIATE_TEST_SUITE_P(Rules, Cut,
                         ::testing::Values(CutCase{"OtherSuitSecondCard", C("2S"), 2, false, true},
                                           CutCase{"OtherSuitCompletingCard", C("2S"), 5, false, true},
                                           CutCase{"FollowingSuit", C("2H"), 3, false, false},
                                           CutCase{"OtherSuitInTheFirstTrick", C("2S"), 2, true, false},
                                           CutCase{"TheLeadingCardItself", C("2S"), 1, false, false}),
                         [](const ::testing::TestParamInfo<CutCase>& param) { return std::string(param.param.name); });

TEST(Rules, ATrickIsCompleteWhenEveryPlayerInTheGameHasLaidACard) {
    EXPECT_FALSE(rules::IsComplete(3, 4));
    EXPECT_TRUE(rules::IsComplete(4, 4));
    EXPECT_TRUE(rules::IsComplete(2, 2));
}

TEST(Rules, TheTurnGoesToTheNextPositionAndFromTheLastBackToTheUser) {
    EXPECT_EQ(rules::NextPosition(0, 4), 1);
    EXPECT_EQ(rules::NextPosition(2, 4), 3);
    EXPECT_EQ(rules::NextPosition(3, 4), 0);
    EXPECT_EQ(rules::NextPosition(1, 2), 0);
}

// ---- who leads after a discard ----

struct LeadCase {
    const char* name;
    int winner;
    // The seat whose card the winner overtook; it equals the winner when his lead was not beaten.
    int fallback;
    std::vector<bool> canLead;  // by seat
    int leader;
};

void PrintTo(const LeadCase& c, std::ostream* os) { *os << c.name; }

class LeadAfterDiscard : public ::testing::TestWithParam<LeadCase> {};

TEST_P(LeadAfterDiscard, AlwaysReachesAPlayerWhoHoldsCards) {
    const LeadCase& c = GetParam();
    // A vector of bool packs its flags into bits and offers no bool array to point a span at, so
    // they are copied into a plain buffer.
    std::vector<char> flags(c.canLead.begin(), c.canLead.end());
    bool buffer[rules::kMaxSeats] = {};
    for (std::size_t i = 0; i < flags.size(); ++i) {
        buffer[i] = flags[i] != 0;
    }
    // The span ends at the real number of seats, not at kMaxSeats, so the search wraps there:
    // winner 4 of 5 goes on to seat 0, who cannot lead, and then to 1.
    EXPECT_EQ(rules::LeaderAfterDiscard(c.winner, c.fallback, std::span<const bool>(buffer, flags.size())), c.leader);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, LeadAfterDiscard,
    ::testing::Values(LeadCase{"TheWinnerLeads", 2, 1, {true, true, true, true}, 2},
                      LeadCase{"TheWinnerWentOutTheCardHeOvertookLeads", 2, 0, {true, true, false, true}, 0},
                      LeadCase{"BothWentOutTheNextSeatAfterTheWinnerLeads", 1, 3, {true, false, true, false}, 2},
                      LeadCase{"TheWinnerLedUnbeatenAndWentOut", 3, 3, {true, true, true, false}, 0},
                      LeadCase{"TheSearchWrapsPastTheLastSeat", 4, 4, {false, true, false, true, false}, 1},
                      LeadCase{"NobodyCanLead", 1, 2, {false, false, false}, -1}),
    [](const ::testing::TestParamInfo<LeadCase>& param) { return std::string(param.param.name); });

// ---- the leaving check and the losers ----

TEST(Leaving, ACandidateWhoPickedUpStaysTheUserEndsTheMatchTheLastOneIsTheDorrik) {
    // The arguments are whether the candidate is the user, how many cards he holds now, and how
    // many players remain without him. With one left, that player is the dorrik; if the user
    // leaves three behind, their hands must decide.
    const auto stays = rules::JudgeCandidate(false, 4, 2);
    EXPECT_FALSE(stays.out);
    const auto computerOut = rules::JudgeCandidate(false, 0, 2);
    EXPECT_TRUE(computerOut.out);
    EXPECT_FALSE(computerOut.endsMatch);
    const auto userOut = rules::JudgeCandidate(true, 0, 3);
    EXPECT_TRUE(userOut.endsMatch);
    EXPECT_FALSE(userOut.lastIsDorrik);
    const auto lastOne = rules::JudgeCandidate(false, 0, 1);
    EXPECT_TRUE(lastOne.endsMatch);
    EXPECT_TRUE(lastOne.lastIsDorrik);
}

struct LosersCase {
    const char* name;
    // The results are positions in this list, with -1 for a place that nobody can take.
    std::vector<int> cards;
    int dorrik;
    int runnerUp;
};

void PrintTo(const LosersCase& c, std::ostream* os) { *os << c.name; }

class Losers : public ::testing::TestWithParam<LosersCase> {};

TEST_P(Losers, MostCardsIsTheDorrikNextMostTheRunnerUpTiesToTheEarlier) {
    const LosersCase& c = GetParam();
    // In 9, 4, 4 the first is the dorrik, and the later 4 does not replace the earlier one as
    // runner-up.
    const rules::Losers losers = rules::DecideLosers(c.cards);
    EXPECT_EQ(losers.dorrik, c.dorrik);
    EXPECT_EQ(losers.runnerUp, c.runnerUp);
}

INSTANTIATE_TEST_SUITE_P(Rules, Losers,
                         ::testing::Values(LosersCase{"TwoPlayers", {3, 7}, 1, 0},
                                           LosersCase{"EqualHands", {5, 5}, 0, 1},
                                           LosersCase{"ThreePlayers", {2, 9, 4}, 1, 2},
                                           LosersCase{"RunnerUpTieKeepsTheEarlier", {9, 4, 4}, 0, 1},
                                           LosersCase{"OnePlayer", {6}, 0, -1},
                                           LosersCase{"Nobody", {}, -1, -1}),
                         [](const ::testing::TestParamInfo<LosersCase>& param) { return std::string(param.param.name); });

}  // namespace
