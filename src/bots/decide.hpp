#pragma once

#include "bots/deal_belief.hpp"
#include "bots/level.hpp"
#include "bots/observation.hpp"

#include <cstdint>

namespace bots {

/// The card a Medium or Hard computer player lays, from its observation and a seed alone
/// (`observation.seat` is to play). Easy is the table's own random player and is not played here.
/// Hard carries `belief` from one decision of the seat to the next (a fresh one when null).
/// Records the decision's wall time under its level.
[[nodiscard]] rules::CardId Decide(Level level, const Observation& observation, std::uint64_t seed,
                                   DealBelief* belief = nullptr);

/// A leak planted on purpose in every decision of `Decide`, so that the honest-play checks can
/// show that they catch one: it may hand the decision another seed, and put another card for the
/// one chosen. The game never plants one; a check plants it, plays, and takes it away.
struct PlantedLeak {
    std::uint64_t (*seed)(Level level, const Observation& observation, std::uint64_t seed) = nullptr;
    rules::CardId (*card)(Level level, const Observation& observation, rules::CardId chosen) = nullptr;
};
/// Plants `leak` (an empty one takes it away). Not while a decision is under way.
void PlantLeak(const PlantedLeak& leak) noexcept;

}  // namespace bots
