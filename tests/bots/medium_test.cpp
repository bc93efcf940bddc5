#include "bots/medium.hpp"
#include "bots/observation.hpp"
#include "bots/seeded_table.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rules::CardId;
using rules::CardSet;

/// The Hard player imagines its opponents as Medium players reading an imagined table; that
/// reading must be Medium's own, card for card, or the search plays against someone else.
/// Whole seeded matches, every turn, with random cards mixed in so that cut piles, pickups and
/// voids come up often.
TEST(Medium, ReadsAnImaginedTableAsItsSeatsObservation) {
    for (int seats : {3, 4, 5}) {
        bots::Rng rng(static_cast<std::uint64_t>(seats) * 31);
        int pickedUp = 0;
        int turns = 0;
        for (int match = 0; match < 40; ++match) {
            auto record = bots_test::SeededTable(seats, rng);
            ASSERT_TRUE(record);
            while (!record->State().Over()) {
                const int player = record->State().ToPlay();
                const bots::Observation o = record->Observe(player);
                bots::Rng unused(0);
                const CardId medium = bots::MediumDecide(o, unused);
                ASSERT_EQ(static_cast<int>(medium), static_cast<int>(bots::MediumDecideAt(record->State(), o.voids)))
                    << seats << " seats, match " << match << ", seat " << player << " holding " << o.hand.Count();
                ++turns;
                CardId card = medium;
                const CardSet legal = o.Legal();
                if (rng.Below(3) == 0) {
                    std::uint32_t pick = rng.Below(static_cast<std::uint32_t>(legal.Count()));
                    for (CardId id : legal) {
                        if (pick-- == 0) {
                            card = id;
                            break;
                        }
                    }
                }
                pickedUp += record->Play(card).kind == rules::PlayOutcome::Kind::Cut ? 1 : 0;
            }
        }
        // The known cards and voids are read only if the matches had them.
        EXPECT_GT(pickedUp, 40) << seats << " seats";
        EXPECT_GT(turns, 40 * 20) << seats << " seats";
    }
}

}  // namespace
