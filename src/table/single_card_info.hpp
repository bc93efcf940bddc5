#pragma once

#include "platform/core/object.hpp"
#include "rules/card.hpp"

/// The record on every card object of the deck. No behaviour of its own.
class SingleCardInfo final : public platform::Component {
public:
    /// Position of the card's holder in `setupTable::CurrentPlayersInGame`: the seat index at
    /// the deal, then the player's current position each time the card is put on the pile.
    int CardOfPlayer = 0;
    CardType Type = CardType::none;
    CardName Name = CardName::A;
    /// Strength within the suit; only compared (strictly greater beats).
    int power = 0;
    /// Set while the card lies on the pile after the user played it, so it cannot be played twice.
    bool active = false;
};

/// The rules' view of a card record (suit, rank, power).
[[nodiscard]] inline rules::Card RulesCard(const SingleCardInfo& info) noexcept {
    return rules::Card{info.Type, info.Name, info.power};
}
