#include "bots/decide.hpp"

#include "bots/decision_times.hpp"
#include "bots/hard.hpp"
#include "bots/medium.hpp"

namespace bots {

rules::CardId Decide(Level level, const Observation& observation, std::uint64_t seed, DealBelief* belief) {
    const DecisionTimer timer(level);
    Rng rng(seed);
    return level == Level::Hard ? HardDecide(observation, rng, {}, belief) : MediumDecide(observation, rng);
}

}  // namespace bots
