/*
 * Checks the mapping between card numbers, card values and card texts, then the sets built from
 * those numbers, and last the rule that a player follows the led suit if he can. Texts such as
 * "3H" are parsed to a Card, turned into a CardId and added to a CardSet, so the later tests rest
 * on the round trip that the first one checks.
 */
#include "rules/card.hpp"
#include "rules/trick.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using rules::Card;
using rules::CardId;
using rules::CardSet;

TEST(Cards, EveryNumberNamesOneStandardCardAndBack) {
    std::set<std::string> texts;
    for (int i = 0; i < rules::kDeckSize; ++i) {
        const auto id = static_cast<CardId>(i);
        const Card card = rules::CardOf(id);
        EXPECT_TRUE(rules::IsStandard(card)) << i;
        EXPECT_EQ(rules::IdOf(card), id);
        EXPECT_EQ(rules::ParseCard(rules::CardText(card)), card);
        // A set keeps one copy of equal texts, so the size of 52 below shows that no two numbers
        // share a text.
        texts.insert(rules::CardText(card));
    }
    EXPECT_EQ(texts.size(), 52u);
    EXPECT_EQ(rules::CardOf(rules::kAceOfSpades), (Card{CardType::spade, CardName::A, 14}));
    EXPECT_TRUE(rules::IsOpeningCard(rules::CardOf(rules::kAceOfSpades)));
}

TEST(Cards, AGreaterNumberIsAStrongerCardOfTheSameSuit) {
    for (CardType suit : rules::kAllSuits) {
        int lastPower = 0;
        for (CardId id : CardSet::OfSuit(suit)) {
            const Card card = rules::CardOf(id);
            EXPECT_EQ(card.Type, suit);
            EXPECT_GT(card.power, lastPower);
            lastPower = card.power;
        }
        EXPECT_EQ(lastPower, 14);
        EXPECT_EQ(rules::CardOf(CardSet::OfSuit(suit).Highest()).Name, CardName::A);
        EXPECT_EQ(rules::CardOf(CardSet::OfSuit(suit).Lowest()).Name, CardName::two);
    }
}

TEST(Cards, TheDeckListsSpadesHeartsClubsDiamondsFromTwoToAce) {
    // The index in this deck is not a CardId: here hearts start at 13 and clubs at 26, while
    // walking a CardSet yields 2C before 3H, so the two orders must not be mixed.
    const auto& deck = rules::StandardDeck();
    EXPECT_EQ(rules::CardText(deck[0]), "2S");
    EXPECT_EQ(rules::CardText(deck[12]), "AS");
    EXPECT_EQ(rules::CardText(deck[13]), "2H");
    EXPECT_EQ(rules::CardText(deck[26]), "2C");
    EXPECT_EQ(rules::CardText(deck[51]), "AD");
    CardSet all;
    for (const Card& card : deck) {
        EXPECT_TRUE(rules::IsStandard(card));
        all.Add(rules::IdOf(card));
    }
    EXPECT_EQ(all, CardSet::All());
}

TEST(Cards, TextsThatNameNoCardAreRefused) {
    // Covers a missing rank, a missing suit ("10"), ranks and suits that do not exist, lower case
    // and an inner space; parsing gives an empty optional for these instead of the nearest card.
    for (const char* text : {"", "S", "1S", "11H", "AX", "10", "as", "A S", "KK"}) {
        EXPECT_FALSE(rules::ParseCard(text).has_value()) << '"' << text << '"';
    }
}

TEST(CardSets, CountSuitsAndIterateInOrder) {
    CardSet set;
    for (const char* text : {"3H", "KH", "AS", "2C"}) {
        set.Add(rules::IdOf(*rules::ParseCard(text)));
    }
    EXPECT_EQ(set.Count(), 4);
    EXPECT_EQ(set.InSuit(CardType::heart).Count(), 2);
    EXPECT_FALSE(set.Holds(CardType::Diamond));
    EXPECT_FALSE(set.Holds(CardType::none));
    std::string order;
    for (CardId id : set) {
        order += rules::CardText(rules::CardOf(id)) + ' ';
    }
    EXPECT_EQ(order, "AS 2C 3H KH ");
    set.Remove(rules::kAceOfSpades);
    EXPECT_FALSE(set.Contains(rules::kAceOfSpades));
    // Three cards are left after the ace goes, so the complement holds 52 - 3 = 49.
    EXPECT_EQ((CardSet::All() - set).Count(), 49);
    EXPECT_EQ(CardSet(~std::uint64_t{0}), CardSet::All()) << "bits beyond the deck are dropped";
}

// ---- the follow-suit rule ----

struct LegalCase {
    const char* name;
    std::vector<const char*> hand;
    // CardType::none means that no card lies on the table yet, so the whole hand is legal.
    CardType led;
    std::vector<const char*> legal;
};

void PrintTo(const LegalCase& c, std::ostream* os) { *os << c.name; }

class LegalPlays : public ::testing::TestWithParam<LegalCase> {};

TEST_P(LegalPlays, FollowSuitWhenYouCanAnythingOtherwise) {
    const LegalCase& c = GetParam();
    CardSet hand;
    std::vector<Card> cards;
    for (const char* t : c.hand) {
        hand.Add(rules::IdOf(*rules::ParseCard(t)));
        cards.push_back(*rules::ParseCard(t));
    }
    CardSet expected;
    for (const char* t : c.legal) {
        expected.Add(rules::IdOf(*rules::ParseCard(t)));
    }
    // The qualified name is needed, since inside this test plain LegalPlays is the fixture class.
    EXPECT_EQ(rules::LegalPlays(hand, c.led), expected);
    // The same rule on a hand of card values, as the table's players hold them.
    const bool holds = rules::Holds(cards, c.led);
    for (const Card& card : cards) {
        // The suit test covers the whole hand, so one answer serves each card: with 2H, KS, QH and
        // 9D against hearts, KS and 9D fail because 2H or QH could be played.
        EXPECT_EQ(rules::IsLegal(card, c.led, holds), expected.Contains(rules::IdOf(card))) << rules::CardText(card);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cards, LegalPlays,
    ::testing::Values(LegalCase{"Leading", {"2H", "KS", "9D"}, CardType::none, {"2H", "KS", "9D"}},
                      LegalCase{"HeartsLedTwoHeartsHeld", {"2H", "KS", "QH", "9D"}, CardType::heart, {"2H", "QH"}},
                      LegalCase{"HeartsLedNoneHeld", {"KS", "9D", "2C"}, CardType::heart, {"KS", "9D", "2C"}},
                      LegalCase{"OnlyTheLedSuitLeft", {"4C", "5C"}, CardType::club, {"4C", "5C"}},
                      LegalCase{"EmptyHand", {}, CardType::spade, {}}),
    [](const ::testing::TestParamInfo<LegalCase>& param) { return std::string(param.param.name); });

}  // namespace
