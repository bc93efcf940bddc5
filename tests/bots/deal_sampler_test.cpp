#include "bots/deal_sampler.hpp"
#include "bots/hard.hpp"
#include "bots/medium.hpp"
#include "bots/observation.hpp"
#include "bots/seeded_table.hpp"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using bots::DealSampler;
using bots::Observation;
using rules::CardSet;

CardSet Cards(std::initializer_list<const char*> texts) {
    CardSet set;
    for (const char* t : texts) {
        set.Add(rules::IdOf(*rules::ParseCard(t)));
    }
    return set;
}

std::uint8_t SuitBit(CardType suit) { return static_cast<std::uint8_t>(1u << rules::SuitIndex(suit)); }

bool OwnHandChanged(const Observation& o, const bots::Deal& deal) { return deal[static_cast<std::size_t>(o.seat)] != o.hand; }

/// Whether a deal gives every seat what the observation says it holds.
::testing::AssertionResult Fits(const Observation& o, const bots::Deal& deal) {
    CardSet all;
    for (int s = 0; s < o.seats; ++s) {
        const CardSet hand = deal[static_cast<std::size_t>(s)];
        if (!(all & hand).Empty()) {
            return ::testing::AssertionFailure() << "a card is dealt twice";
        }
        all |= hand;
        if (hand.Count() != o.cards[static_cast<std::size_t>(s)]) {
            return ::testing::AssertionFailure() << "seat " << s << " holds " << hand.Count();
        }
        if ((o.known[static_cast<std::size_t>(s)] - hand).Bits() != 0) {
            return ::testing::AssertionFailure() << "seat " << s << " lacks a card it was seen to pick up";
        }
        for (CardType suit : rules::kAllSuits) {
            if (s != o.seat && o.Void(s, suit) && !(hand.InSuit(suit) - o.known[static_cast<std::size_t>(s)]).Empty()) {
                return ::testing::AssertionFailure() << "seat " << s << " holds a suit it showed it lacks";
            }
        }
    }
    if (OwnHandChanged(o, deal)) {
        return ::testing::AssertionFailure() << "the observer's own hand changed";
    }
    return ::testing::AssertionSuccess();
}

/// A late table of four: the observer (seat 0) sees 10 cards it cannot place; seat 1 showed
/// it has no clubs and picked up the queen of spades, seat 2 showed it has no hearts.
Observation SmallTable() {
    Observation o;
    o.seat = 0;
    o.seats = 4;
    o.toPlay = 0;
    o.firstTrick = false;
    o.opening = false;
    o.hand = Cards({"AS", "KH"});
    const CardSet hidden = Cards({"2H", "3H", "4S", "5S", "6S", "7S", "6C", "7C", "8D", "9D"});
    o.known[1] = Cards({"QS"});
    o.discarded = CardSet::All() - hidden - o.hand - o.known[1];
    o.cards = {2, 5, 4, 2, 0};
    o.voids[1] = SuitBit(CardType::club);
    o.voids[2] = SuitBit(CardType::heart);
    for (int s = 0; s < 4; ++s) {
        o.inGame.Append(s);
    }
    return o;
}

}  // namespace

TEST(DealSampler, DrawsEveryFittingDealEquallyOften) {
    const Observation o = SmallTable();
    // Every way to give seats 1, 2 and 3 their 4, 4 and 2 unseen cards that fits the voids.
    const std::vector<rules::CardId> hidden(o.Hidden().begin(), o.Hidden().end());
    ASSERT_EQ(hidden.size(), 10u);
    std::map<std::uint64_t, int> seen;  // seat 1's hand and seat 2's hand, packed
    auto key = [](const bots::Deal& d) { return d[1].Bits() * 31 + d[2].Bits(); };
    int fitting = 0;
    for (std::uint32_t code = 0; code < 59049; ++code) {  // 3^10 ways to send each card to seat 1, 2 or 3
        bots::Deal d{};
        d[0] = o.hand;
        d[1] = o.known[1];
        std::uint32_t c = code;
        for (rules::CardId id : hidden) {
            d[1 + c % 3].Add(id);
            c /= 3;
        }
        if (Fits(o, d)) {
            seen[key(d)] = 0;
            ++fitting;
        }
    }
    const DealSampler sampler(o);
    ASSERT_TRUE(sampler.Possible());
    EXPECT_EQ(sampler.Deals(), fitting);

    bots::Rng rng(11);
    const int draws = 200 * fitting;
    for (int i = 0; i < draws; ++i) {
        const bots::Deal d = sampler.Sample(rng);
        ASSERT_TRUE(Fits(o, d));
        ++seen.at(key(d));
    }
    // Each of the deals is expected 200 times; a fair draw stays well within 200 +- 70.
    for (const auto& [deal, count] : seen) {
        EXPECT_GT(count, 130);
        EXPECT_LT(count, 270);
    }
}

TEST(DealSampler, EveryDealFitsThroughWholeMatches) {
    for (int seats : {3, 4, 5}) {
        bots::Rng table(static_cast<std::uint64_t>(seats));
        for (int match = 0; match < 12; ++match) {
            auto record = bots_test::SeededTable(seats, table);
            ASSERT_TRUE(record);
            while (!record->State().Over()) {
                const int player = record->State().ToPlay();
                const Observation o = record->Observe(player);
                const DealSampler sampler(o);
                ASSERT_TRUE(sampler.Possible());
                bots::Deal truth{};
                for (int s = 0; s < seats; ++s) {
                    truth[static_cast<std::size_t>(s)] = record->State().Hand(s);
                }
                ASSERT_TRUE(Fits(o, truth)) << "the observation itself is wrong";
                for (int i = 0; i < 3; ++i) {
                    ASSERT_TRUE(Fits(o, sampler.Sample(table)));
                }
                bots::Rng rng(1);
                record->Play(bots::MediumDecide(o, rng));
            }
        }
    }
}

TEST(DealSampler, AnObservationNoDealFitsIsSaidSo) {
    Observation o = SmallTable();
    o.voids[3] = 0x0F;  // seat 3 lacks every suit but still holds two unseen cards
    EXPECT_FALSE(DealSampler(o).Possible());
    o = SmallTable();
    o.cards[2] = 5;  // one card more in the hands than there is to deal
    EXPECT_FALSE(DealSampler(o).Possible());
}
