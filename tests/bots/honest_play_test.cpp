#include "bots/decide.hpp"
#include "bots/hard.hpp"
#include "bots/medium.hpp"
#include "bots/observation.hpp"
#include "bots/seeded_table.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A computer player may use what its seat has seen and nothing else. For many moments of
// real matches, a second deal is made that the deciding seat cannot tell from the true one
// (the opponents' unseen cards exchanged, within their counts, voids and known cards); an
// honest player with the same seed lays the same card in both.
namespace {

using bots::Observation;
using rules::CardId;
using rules::CardSet;
using rules::TableState;

/// A player under test. It is offered the whole table, as a careless one might read it; an
/// honest one looks at the observation and the seed only.
using Player = std::function<CardId(const Observation&, const TableState& table, std::uint64_t seed)>;

/// One moment of a match: the table, what has been seen of it, and who decides.
struct Moment {
    bots::TableRecord record;
    int seat;
};

/// Moments of seeded matches at `seats` seats where the player to play has a choice.
std::vector<Moment> Moments(int seats, int matches) {
    std::vector<Moment> moments;
    bots::Rng rng(static_cast<std::uint64_t>(seats) * 977);
    for (int m = 0; m < matches; ++m) {
        auto record = bots_test::SeededTable(seats, rng);
        int turn = 0;
        while (record && !record->State().Over()) {
            const int player = record->State().ToPlay();
            const Observation o = record->Observe(player);
            if (o.Legal().Count() > 1 && ++turn % 3 == 0) {
                moments.push_back({*record, player});
            }
            bots::Rng pick(rng.Next());
            record->Play(bots::MediumDecide(o, pick));
        }
    }
    return moments;
}

/// The same moment with the unseen cards of the seat's opponents exchanged among them at
/// random: swaps of two cards between two opponents, each allowed only where neither card is
/// known to its holder and neither lands in a suit its new holder has shown it lacks.
bots::TableRecord OtherDeal(const Moment& moment, bots::Rng& rng) {
    const Observation o = moment.record.Observe(moment.seat);
    const TableState& table = moment.record.State();
    std::array<CardSet, rules::kMaxSeats> hands{};
    for (int s = 0; s < o.seats; ++s) {
        hands[static_cast<std::size_t>(s)] = table.Hand(s);
    }
    std::vector<int> others;
    for (int s = 0; s < o.seats; ++s) {
        if (s != o.seat && o.HiddenCount(s) > 0) {
            others.push_back(s);
        }
    }
    auto pickUnseen = [&](int s) {
        const CardSet unseen = hands[static_cast<std::size_t>(s)] - o.known[static_cast<std::size_t>(s)];
        std::uint32_t k = rng.Below(static_cast<std::uint32_t>(unseen.Count()));
        for (CardId id : unseen) {
            if (k-- == 0) {
                return id;
            }
        }
        return unseen.Lowest();
    };
    for (int step = 0; others.size() >= 2 && step < 200; ++step) {
        const int a = others[rng.Below(static_cast<std::uint32_t>(others.size()))];
        const int b = others[rng.Below(static_cast<std::uint32_t>(others.size()))];
        if (a == b) {
            continue;
        }
        const CardId x = pickUnseen(a);
        const CardId y = pickUnseen(b);
        if (o.Void(b, rules::CardOf(x).Type) || o.Void(a, rules::CardOf(y).Type)) {
            continue;
        }
        hands[static_cast<std::size_t>(a)].Remove(x);
        hands[static_cast<std::size_t>(a)].Add(y);
        hands[static_cast<std::size_t>(b)].Remove(y);
        hands[static_cast<std::size_t>(b)].Add(x);
    }
    TableState::Setup setup;
    setup.hands = hands;
    setup.seats = o.seats;
    setup.finished = o.finished;
    setup.trick = o.trick;
    setup.firstTrick = o.firstTrick;
    setup.toPlay = o.seat;
    for (int s = 0; s < o.seats; ++s) {
        setup.pickedUp[static_cast<std::size_t>(s)] = table.PickedUp(s);
    }
    const auto other = TableState::FromSetup(setup);
    EXPECT_TRUE(other.has_value());
    return bots::TableRecord(*other, o.voids, o.laid, o.pickedUp);
}

/// The check itself: the player lays the same card in the true deal and in another that the
/// deciding seat cannot tell from it, at every moment.
void LaysTheSameCardInDealsItCannotTellApart(const Player& player, int seats) {
    bots::Rng rng(static_cast<std::uint64_t>(seats));
    int different = 0;
    const std::vector<Moment> moments = Moments(seats, 10);
    ASSERT_GT(moments.size(), 40u);
    for (const Moment& moment : moments) {
        const bots::TableRecord other = OtherDeal(moment, rng);
        const Observation seen = moment.record.Observe(moment.seat);
        ASSERT_TRUE(other.Observe(moment.seat) == seen) << "the second deal must look the same to the seat";
        bool handsDiffer = false;
        for (int s = 0; s < seats; ++s) {
            handsDiffer = handsDiffer || other.State().Hand(s) != moment.record.State().Hand(s);
        }
        different += handsDiffer ? 1 : 0;
        const std::uint64_t seed = rng.Next();
        const CardId inTrue = player(seen, moment.record.State(), seed);
        const CardId inOther = player(other.Observe(moment.seat), other.State(), seed);
        EXPECT_EQ(static_cast<int>(inTrue), static_cast<int>(inOther)) << "the player chose differently in two deals its seat cannot tell apart: "
                                   << rules::CardText(rules::CardOf(inTrue)) << " and "
                                   << rules::CardText(rules::CardOf(inOther));
    }
    // The check means something only if the second deals really are other deals.
    EXPECT_GT(different, static_cast<int>(moments.size()) / 2);
}

const Player kMedium = [](const Observation& o, const TableState&, std::uint64_t seed) {
    return bots::Decide(bots::Level::Medium, o, seed);
};
const Player kHard = [](const Observation& o, const TableState&, std::uint64_t seed) {
    bots::Rng rng(seed);
    bots::HardSettings few;
    few.budget.fill(3000);  // fewer than in play: the check is about what it reads, not how well it plays
    return bots::HardDecide(o, rng, few);
};
/// A Hard player that cheats: it searches the true deal instead of imagined ones.
const Player kPeeking = [](const Observation& o, const TableState& table, std::uint64_t seed) {
    bots::Rng rng(seed);
    bots::HardSettings few;
    few.budget.fill(3000);
    return bots::HardDecideWith(o, rng, few, [&table](bots::Rng&) {
        bots::Deal deal{};
        for (int s = 0; s < table.Seats(); ++s) {
            deal[static_cast<std::size_t>(s)] = table.Hand(s);
        }
        return deal;
    });
};

class HonestPlay : public ::testing::TestWithParam<int> {};

TEST_P(HonestPlay, MediumLaysTheSameCardInDealsItCannotTellApart) { LaysTheSameCardInDealsItCannotTellApart(kMedium, GetParam()); }

TEST_P(HonestPlay, HardLaysTheSameCardInDealsItCannotTellApart) { LaysTheSameCardInDealsItCannotTellApart(kHard, GetParam()); }

TEST_P(HonestPlay, APeekingPlayerIsCaught) {
    ::testing::TestPartResultArray results;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        LaysTheSameCardInDealsItCannotTellApart(kPeeking, GetParam());
    }
    int caught = 0;
    for (int i = 0; i < results.size(); ++i) {
        const std::string message = results.GetTestPartResult(i).message();
        caught += message.find("chose differently") != std::string::npos ? 1 : 0;
        EXPECT_NE(message.find("chose differently"), std::string::npos) << "another failure: " << message;
    }
    EXPECT_GT(caught, 0) << "the check did not catch a player that reads the true deal";
}

INSTANTIATE_TEST_SUITE_P(Seats, HonestPlay, ::testing::Values(3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& param) { return std::to_string(param.param) + "Seats"; });

}  // namespace
