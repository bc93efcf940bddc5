#pragma once

#include "bots/observation.hpp"
#include "bots/rng.hpp"

#include <array>
#include <unordered_map>
#include <vector>

namespace bots {

/// Deals the cards a seat cannot see, uniformly at random among every deal consistent with
/// its observation: each other player gets exactly as many cards as it holds, its known cards,
/// and no card of a suit it has shown it lacks.
///
/// Exact, not by trial and error: the players with voids are dealt first, suit by suit, with
/// each choice weighed by the number of deals that complete it (counted once, by dynamic
/// programming over the cards left in each suit); the players without voids share what is left
/// at random, since every split of it completes a deal.
class DealSampler final {
public:
    explicit DealSampler(const Observation& observation);

    /// Whether any deal fits the observation (it always does for one taken from a real table).
    [[nodiscard]] bool Possible() const noexcept { return m_total > 0.0; }
    /// The number of deals that fit (as a floating-point count).
    [[nodiscard]] double Deals() const noexcept { return m_total; }
    /// One deal: the whole hand of every seat (the observer's own included). Only when `Possible()`.
    [[nodiscard]] std::array<rules::CardSet, rules::kMaxSeats> Sample(Rng& rng) const;

private:
    using Counts = std::array<int, rules::kSuitCount>;
    [[nodiscard]] double Ways(std::size_t level, const Counts& left) const;
    [[nodiscard]] static std::uint32_t Key(const Counts& left) noexcept;

    std::array<rules::CardSet, rules::kMaxSeats> m_fixed{};  // the observer's hand and each seat's known cards
    std::array<rules::CardSet, rules::kSuitCount> m_hiddenBySuit{};
    struct Taker {
        int seat = -1;
        int need = 0;
        std::uint8_t voids = 0;
    };
    std::vector<Taker> m_constrained;  // dealt first, in this order
    std::vector<Taker> m_free;         // share the rest
    double m_freeWays = 0.0;           // ways to split the rest among the free takers
    mutable std::vector<std::unordered_map<std::uint32_t, double>> m_memo;
    double m_total = 0.0;
};

}  // namespace bots
