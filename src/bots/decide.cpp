/*
 * Chooses a card with the Hard search or, for any other level, Medium's play, timing the decision
 * and letting planted hooks replace the seed beforehand and the card afterwards.
 */
#include "bots/decide.hpp"

#include "bots/decision_times.hpp"
#include "bots/hard.hpp"
#include "bots/medium.hpp"

#include <atomic>

namespace bots {

namespace {

std::atomic<decltype(PlantedLeak::seed)> plantedSeed{nullptr};
std::atomic<decltype(PlantedLeak::card)> plantedCard{nullptr};

}  // namespace

void PlantLeak(const PlantedLeak& leak) noexcept {
    plantedSeed = leak.seed;
    plantedCard = leak.card;
}

rules::CardId Decide(Level level, const Observation& observation, std::uint64_t seed, DealBelief* belief) {
    // Declared first, so it is destroyed last and its time covers the hooks too.
    const DecisionTimer timer(level);
    if (const auto leak = plantedSeed.load()) {
        seed = leak(level, observation, seed);
    }
    Rng rng(seed);
    const rules::CardId card = level == Level::Hard ? HardDecide(observation, rng, {}, belief) : MediumDecide(observation, rng);
    if (const auto leak = plantedCard.load()) {
        return leak(level, observation, card);
    }
    return card;
}

}  // namespace bots
