#pragma once

#include "bots/observation.hpp"
#include "bots/rng.hpp"

#include <array>
#include <optional>
#include <vector>

namespace bots_test {

/// A table of `seats` just dealt from a deck shuffled with `rng`, the cards dealt round the
/// table one by one.
inline std::optional<bots::TableRecord> SeededTable(int seats, bots::Rng& rng) {
    std::vector<rules::CardId> deck;
    for (int i = 0; i < rules::kDeckSize; ++i) {
        deck.push_back(static_cast<rules::CardId>(i));
    }
    for (std::size_t i = deck.size() - 1; i > 0; --i) {
        std::swap(deck[i], deck[rng.Below(static_cast<std::uint32_t>(i + 1))]);
    }
    std::array<rules::CardSet, rules::kMaxSeats> hands{};
    for (std::size_t i = 0; i < deck.size(); ++i) {
        hands[i % static_cast<std::size_t>(seats)].Add(deck[i]);
    }
    return bots::TableRecord::Dealt(std::span<const rules::CardSet>(hands.data(), static_cast<std::size_t>(seats)));
}

}  // namespace bots_test
