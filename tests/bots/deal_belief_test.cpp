#include "bots/deal_belief.hpp"
#include "bots/deal_sampler.hpp"
#include "bots/hard.hpp"
#include "bots/medium.hpp"
#include "bots/seeded_table.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using bots::Observation;
using rules::CardId;
using rules::CardSet;

bots::SeatLevels ShownAs(int seats, bots::Level level) {
    bots::SeatLevels shown{};
    for (int s = 1; s < seats; ++s) {
        shown[static_cast<std::size_t>(s)] = level;
    }
    return shown;
}

/// Whether Medium players dealt the hands that `deal` leaves now would have laid exactly the
/// cards `o` saw (the observer's own plays as they were).
bool MediumWouldHavePlayed(const Observation& o, const bots::Deal& deal) {
    bots::Deal dealt{};
    CardSet laid;
    for (const bots::PastPlay& play : o.plays) {
        if (!laid.Contains(play.card)) {
            dealt[static_cast<std::size_t>(play.seat)].Add(play.card);
            laid.Add(play.card);
        }
    }
    for (int s = 0; s < o.seats; ++s) {
        dealt[static_cast<std::size_t>(s)] |= deal[static_cast<std::size_t>(s)] - laid;
    }
    auto state = rules::TableState::Dealt(std::span<const CardSet>(dealt.data(), static_cast<std::size_t>(o.seats)));
    if (!state) {
        return false;
    }
    bots::Voids voids{};
    for (const bots::PastPlay& play : o.plays) {
        if (state->ToPlay() != play.seat || !state->Legal().Contains(play.card)) {
            return false;
        }
        if (play.seat != o.seat && bots::MediumDecideAt(*state, voids) != play.card) {
            return false;
        }
        const CardType led = state->CurrentTrick().Led();
        if (led != CardType::none && rules::CardOf(play.card).Type != led) {
            voids[static_cast<std::size_t>(play.seat)] |= static_cast<std::uint8_t>(1u << rules::SuitIndex(led));
        }
        state->Play(play.card);
    }
    for (int s = 0; s < o.seats; ++s) {
        if (state->Hand(s) != deal[static_cast<std::size_t>(s)]) {
            return false;
        }
    }
    return true;
}

// Against Medium players, whose choice is fixed by what they see, the belief keeps only deals in
// which every card they laid is the one they would have laid, from one decision to the next;
// the plain sampler's deals mostly are not.
TEST(DealBelief, KeepsOnlyDealsInWhichMediumPlayersWouldHaveLaidWhatTheyLaid) {
    int checked = 0;
    int samplerMisses = 0;
    int samplerTries = 0;
    for (int seats = 3; seats <= 5; ++seats) {
        bots::Rng rng(static_cast<std::uint64_t>(seats) * 31);
        auto record = bots_test::SeededTable(seats, rng);
        ASSERT_TRUE(record.has_value());
        record->ShowLevels(ShownAs(seats, bots::Level::Medium));
        bots::DealBelief belief;
        while (!record->State().Over()) {
            const int player = record->State().ToPlay();
            const Observation o = record->Observe(player);
            if (player == 0) {
                belief.Update(o, rng);
                if (o.plays.size() > 4 && belief.Holds()) {
                    for (const auto& [deal, weight] : belief.Deals()) {
                        EXPECT_GT(weight, 0.0);
                        EXPECT_TRUE(MediumWouldHavePlayed(o, deal)) << "a deal kept after " << o.plays.size() << " plays";
                        ++checked;
                    }
                    const bots::DealSampler sampler(o);
                    for (int i = 0; i < 20; ++i) {
                        samplerMisses += MediumWouldHavePlayed(o, sampler.Sample(rng)) ? 0 : 1;
                        ++samplerTries;
                    }
                }
            }
            bots::Rng pick(rng.Next());
            record->Play(player == 0 ? bots::HardDecide(o, pick, {}, nullptr) : bots::MediumDecide(o, pick));
        }
    }
    EXPECT_GT(checked, 100);
    EXPECT_GT(samplerMisses, samplerTries / 2) << "the plays seen should rule most deals out";
}

TEST(DealBelief, WeighsEachPlayAsThePlayersLevelChooses) {
    bots::Rng rng(5);
    auto record = bots_test::SeededTable(4, rng);
    ASSERT_TRUE(record.has_value());
    // Play on until a player who is not the user has more than one card to choose from.
    while (record->State().ToPlay() == 0 || record->State().Legal().Count() < 2) {
        bots::Rng pick(rng.Next());
        record->Play(bots::MediumDecide(record->Observe(record->State().ToPlay()), pick));
    }
    const rules::TableState& state = record->State();
    const bots::Voids voids = record->Observe(0).voids;
    const CardSet legal = state.Legal();
    const CardId medium = bots::MediumDecideAt(state, voids);
    const CardId other = medium == legal.Lowest() ? legal.Highest() : legal.Lowest();
    const double n = legal.Count();
    struct Case {
        std::optional<bots::Level> level;
        double forMedium;
        double forOther;
    };
    const Case cases[] = {
        {std::nullopt, 1.0, 1.0},
        {bots::Level::Easy, 1.0 / n, 1.0 / n},
        {bots::Level::Medium, 1.0, 0.0},
        {bots::Level::Hard, 0.8 + 0.2 / n, 0.2 / n},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(bots::PlayLikelihood(c.level, state, voids, medium, 0.2), c.forMedium);
        EXPECT_DOUBLE_EQ(bots::PlayLikelihood(c.level, state, voids, other, 0.2), c.forOther);
    }
}

// A table taken up again from a kept match does not know the order of the earlier plays: the
// belief holds nothing, and Hard deals from the plain sampler; once the next match is dealt it
// follows the plays again.
TEST(DealBelief, KnowsNothingOfATableTakenUpAgainAndStartsAfreshWithTheNextDeal) {
    bots::Rng rng(9);
    auto record = bots_test::SeededTable(4, rng);
    ASSERT_TRUE(record.has_value());
    record->ShowLevels(ShownAs(4, bots::Level::Medium));
    for (int i = 0; i < 9; ++i) {
        bots::Rng pick(rng.Next());
        record->Play(bots::MediumDecide(record->Observe(record->State().ToPlay()), pick));
    }
    const Observation o = record->Observe(record->State().ToPlay());
    bots::DealBelief belief;
    belief.Update(o, rng);
    EXPECT_TRUE(belief.Holds());

    const bots::TableRecord resumed(record->State(), o.voids, o.laid, o.pickedUp);
    const Observation later = resumed.Observe(o.seat);
    EXPECT_FALSE(later.playsFromDeal);
    belief.Update(later, rng);
    EXPECT_FALSE(belief.Holds());
    bots::Rng a(77);
    bots::Rng b(77);
    const CardId card = bots::HardDecide(later, a, {}, &belief);
    EXPECT_TRUE(later.Legal().Contains(card));
    EXPECT_EQ(card, bots::HardDecide(later, b, {}, nullptr)) << "without a belief Hard plays as with none";

    auto next = bots_test::SeededTable(4, rng);
    ASSERT_TRUE(next.has_value());
    belief.Update(next->Observe(o.seat), rng);
    EXPECT_TRUE(belief.Holds());
}

}  // namespace
