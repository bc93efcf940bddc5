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

}  // namespace bots
