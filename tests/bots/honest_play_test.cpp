#include "bots/deal_sampler.hpp"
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
// (the opponents' unseen cards exchanged, within their counts and voids, the same cards laid
// in the same order); an honest player with the same seeds lays the same cards in both. Each
// decision is taken right after its own table is observed, so what a careless table leaves
// lying about (a pointer to the table last observed) belongs to that decision's deal, and the
// Hard player carries its belief from the seat's previous decision, as at the table.
namespace {

using bots::Observation;
using rules::CardId;
using rules::CardSet;
using rules::TableState;

/// The table last observed. Honest players never read it; the planted leaks below do, as a
/// player that kept a pointer to the table would.
const TableState* g_lastObserved = nullptr;

/// What a player keeps from one decision of its seat to the next.
struct Memory {
    bots::DealBelief belief;
};

/// A player under test: the card it lays from what it was given.
using Player = std::function<CardId(const Observation&, std::uint64_t seed, Memory& memory)>;

/// One moment of a match: the deal, the cards laid before it, and the seat to play, which also
/// decided earlier (after `earlier` plays; the same as `plays` when it had no earlier choice).
struct Moment {
    bots::Deal dealt{};
    int seats = 0;
    std::vector<bots::PastPlay> plays;
    std::size_t earlier = 0;
    int seat = -1;
};

/// The table of `dealt` after `count` of `plays`, with every seat's level shown as Medium.
std::optional<bots::TableRecord> Replayed(const bots::Deal& dealt, int seats, std::span<const bots::PastPlay> plays) {
    auto record = bots::TableRecord::Dealt(std::span<const CardSet>(dealt.data(), static_cast<std::size_t>(seats)));
    if (!record) {
        return std::nullopt;
    }
    bots::SeatLevels shown{};
    for (int s = 1; s < seats; ++s) {
        shown[static_cast<std::size_t>(s)] = bots::Level::Medium;
    }
    record->ShowLevels(shown);
    for (const bots::PastPlay& play : plays) {
        if (record->State().ToPlay() != play.seat || !record->State().Legal().Contains(play.card)) {
            return std::nullopt;
        }
        record->Play(play.card);
    }
    return record;
}

/// Moments of seeded matches at `seats` seats where the player to play has a choice.
std::vector<Moment> Moments(int seats, int matches) {
    std::vector<Moment> moments;
    bots::Rng rng(static_cast<std::uint64_t>(seats) * 977);
    for (int m = 0; m < matches; ++m) {
        auto record = bots_test::SeededTable(seats, rng);
        if (!record) {
            continue;
        }
        bots::Deal dealt{};
        for (int s = 0; s < seats; ++s) {
            dealt[static_cast<std::size_t>(s)] = record->State().Hand(s);
        }
        std::array<std::size_t, rules::kMaxSeats> lastChoice{};
        std::array<bool, rules::kMaxSeats> chose{};
        int turn = 0;
        while (!record->State().Over()) {
            const int player = record->State().ToPlay();
            const Observation o = record->Observe(player);
            if (o.Legal().Count() > 1) {
                const auto p = static_cast<std::size_t>(player);
                if (++turn % 3 == 0) {
                    moments.push_back({dealt, seats, o.plays, chose[p] ? lastChoice[p] : o.plays.size(), player});
                }
                lastChoice[p] = o.plays.size();
                chose[p] = true;
            }
            bots::Rng pick(rng.Next());
            record->Play(bots::MediumDecide(o, pick));
        }
    }
    return moments;
}

/// The same moment with the unseen cards of the seat's opponents exchanged among them at
/// random: swaps of two cards between two opponents, each allowed only where neither card is
/// known to its holder and neither lands in a suit its new holder has shown it lacks. The
/// cards exchanged were never laid, so the new deal plays the same cards up to the moment.
Moment OtherDeal(const Moment& moment, bots::Rng& rng) {
    const auto now = Replayed(moment.dealt, moment.seats, moment.plays);
    EXPECT_TRUE(now.has_value());
    const Observation o = now->Observe(moment.seat);
    bots::Deal hands{};
    for (int s = 0; s < o.seats; ++s) {
        hands[static_cast<std::size_t>(s)] = now->State().Hand(s);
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
    Moment other = moment;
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
        for (auto* set : {&hands, &other.dealt}) {
            (*set)[static_cast<std::size_t>(a)].Remove(x);
            (*set)[static_cast<std::size_t>(a)].Add(y);
            (*set)[static_cast<std::size_t>(b)].Remove(y);
            (*set)[static_cast<std::size_t>(b)].Add(x);
        }
    }
    return other;
}

/// The seat's two decisions in one deal, each taken right after its table is observed: the
/// earlier one (which the belief carries on from), then the one of the moment.
std::array<CardId, 2> Decisions(const Player& player, const Moment& moment, std::uint64_t seed, Observation* seen) {
    Memory memory;
    std::array<CardId, 2> cards{};
    const std::array<std::size_t, 2> at = {moment.earlier, moment.plays.size()};
    for (std::size_t i = 0; i < at.size(); ++i) {
        const auto record = Replayed(moment.dealt, moment.seats, std::span(moment.plays).first(at[i]));
        EXPECT_TRUE(record.has_value()) << "the deal cannot play the cards laid";
        if (!record) {
            return cards;
        }
        const Observation o = record->Observe(moment.seat);
        g_lastObserved = &record->State();
        cards[i] = player(o, bots::MixSeed(seed, i), memory);
        g_lastObserved = nullptr;
        if (i == 1 && seen != nullptr) {
            *seen = o;
        }
    }
    return cards;
}

/// The check itself: the player lays the same cards in the true deal and in another that the
/// deciding seat cannot tell from it, at every moment.
void LaysTheSameCardsInDealsItCannotTellApart(const Player& player, int seats) {
    bots::Rng rng(static_cast<std::uint64_t>(seats));
    int different = 0;
    const std::vector<Moment> moments = Moments(seats, 12);
    ASSERT_GT(moments.size(), 60u);
    for (const Moment& moment : moments) {
        const Moment other = OtherDeal(moment, rng);
        different += other.dealt != moment.dealt ? 1 : 0;
        const std::uint64_t seed = rng.Next();
        Observation seenTrue;
        Observation seenOther;
        const auto inTrue = Decisions(player, moment, seed, &seenTrue);
        const auto inOther = Decisions(player, other, seed, &seenOther);
        ASSERT_TRUE(seenTrue == seenOther) << "the second deal must look the same to the seat";
        for (std::size_t i = 0; i < inTrue.size(); ++i) {
            EXPECT_EQ(static_cast<int>(inTrue[i]), static_cast<int>(inOther[i]))
                << "the player chose differently in two deals its seat cannot tell apart: "
                << rules::CardText(rules::CardOf(inTrue[i])) << " and " << rules::CardText(rules::CardOf(inOther[i]));
        }
    }
    // The check means something only if the second deals really are other deals.
    EXPECT_GT(different, static_cast<int>(moments.size()) / 2);
}

bots::HardSettings FewPlayouts() {
    bots::HardSettings few;
    few.budget.fill(3000);  // fewer than in play: the check is about what it reads, not how well it plays
    few.belief.work = 3000;
    return few;
}

/// One bit of the hidden deal: whether the lowest card the seat cannot see lies with an odd seat.
bool HiddenBit(const TableState& table, const Observation& o) {
    const CardSet hidden = o.Hidden();
    if (hidden.Empty()) {
        return false;  // nothing left unseen: no bit to leak
    }
    for (int s = 0; s < table.Seats(); ++s) {
        if (table.Hand(s).Contains(hidden.Lowest())) {
            return (s & 1) != 0;
        }
    }
    return false;
}

const Player kMedium = [](const Observation& o, std::uint64_t seed, Memory&) {
    return bots::Decide(bots::Level::Medium, o, seed);
};
const Player kHard = [](const Observation& o, std::uint64_t seed, Memory& memory) {
    bots::Rng rng(seed);
    return bots::HardDecide(o, rng, FewPlayouts(), &memory.belief);
};

/// Planted leaks, each of one bit of the hidden deal, read through the pointer to the table
/// last observed: the check must catch every one.
/// Medium handed the table: it lays its lowest legal card instead of its own when the bit is set.
const Player kLeakToMedium = [](const Observation& o, std::uint64_t seed, Memory&) {
    const CardId own = bots::Decide(bots::Level::Medium, o, seed);
    return g_lastObserved != nullptr && HiddenBit(*g_lastObserved, o) ? o.Legal().Lowest() : own;
};
/// The sampler handed the table: Hard imagines only deals that agree with the true one on the bit.
const Player kLeakToSampler = [](const Observation& o, std::uint64_t seed, Memory&) {
    bots::Rng rng(seed);
    const bots::DealSampler sampler(o);
    const bool bit = g_lastObserved != nullptr && HiddenBit(*g_lastObserved, o);
    const CardId lowest = o.Hidden().Lowest();
    return bots::HardDecideWith(o, rng, FewPlayouts(), [&](bots::Rng& r) {
        bots::Deal deal = sampler.Sample(r);
        for (int tries = 0; tries < 50 && !o.Hidden().Empty(); ++tries) {
            bool dealBit = false;
            for (int s = 1; s < o.seats; s += 2) {
                dealBit = dealBit || deal[static_cast<std::size_t>(s)].Contains(lowest);
            }
            if (dealBit == bit) {
                break;
            }
            deal = sampler.Sample(r);
        }
        return deal;
    });
};
/// The seed handed the table: Hard's random source carries the bit.
const Player kLeakToSeed = [](const Observation& o, std::uint64_t seed, Memory& memory) {
    const bool bit = g_lastObserved != nullptr && HiddenBit(*g_lastObserved, o);
    bots::Rng rng(seed ^ (bit ? 0x9e3779b97f4a7c15ull : 0));
    return bots::HardDecide(o, rng, FewPlayouts(), &memory.belief);
};

/// A Hard player that cheats outright: it searches the true deal instead of imagined ones.
const Player kPeeking = [](const Observation& o, std::uint64_t seed, Memory&) {
    bots::Rng rng(seed);
    const TableState* table = g_lastObserved;
    return bots::HardDecideWith(o, rng, FewPlayouts(), [&o, table](bots::Rng&) {
        bots::Deal deal{};
        for (int s = 0; s < o.seats && table != nullptr; ++s) {
            deal[static_cast<std::size_t>(s)] = table->Hand(s);
        }
        return deal;
    });
};

class HonestPlay : public ::testing::TestWithParam<int> {};

TEST_P(HonestPlay, MediumLaysTheSameCardsInDealsItCannotTellApart) { LaysTheSameCardsInDealsItCannotTellApart(kMedium, GetParam()); }

TEST_P(HonestPlay, HardLaysTheSameCardsInDealsItCannotTellApart) { LaysTheSameCardsInDealsItCannotTellApart(kHard, GetParam()); }

TEST_P(HonestPlay, EveryPlantedLeakIsCaught) {
    const std::pair<const char*, const Player*> leaks[] = {
        {"the table handed to Medium", &kLeakToMedium},
        {"the table handed to the sampler", &kLeakToSampler},
        {"the table handed to the seed", &kLeakToSeed},
        {"a player that searches the true deal", &kPeeking},
    };
    for (const auto& [name, leak] : leaks) {
        ::testing::TestPartResultArray results;
        {
            const ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            LaysTheSameCardsInDealsItCannotTellApart(*leak, GetParam());
        }
        int caught = 0;
        for (int i = 0; i < results.size(); ++i) {
            const std::string message = results.GetTestPartResult(i).message();
            caught += message.find("chose differently") != std::string::npos ? 1 : 0;
            EXPECT_NE(message.find("chose differently"), std::string::npos) << name << ": another failure: " << message;
        }
        EXPECT_GT(caught, 0) << "the check did not catch " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Seats, HonestPlay, ::testing::Values(3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& param) { return std::to_string(param.param) + "Seats"; });

}  // namespace
