#pragma once

#include "platform/object.hpp"

/// The suit of a card; also the led suit of the pile (`none` while no trick is led).
enum class CardType : int { none = 0, spade = 1, club = 2, Diamond = 3, heart = 4 };

/// The rank of a card. Rule logic only tests for `A`; strength within a suit is `power`.
enum class CardName : int {
    A = 0,
    k = 1,
    q = 2,
    j = 3,
    ten = 4,
    nine = 5,
    eight = 6,
    seven = 7,
    six = 8,
    five = 9,
    four = 10,
    three = 11,
    two = 12,
    one = 13,
};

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

/// The sprite key of a card face, "cards/<rank><suit>" (for example "cards/10H"); "cards/back"
/// for a card without a suit.
[[nodiscard]] const char* CardRankKey(CardName name) noexcept;
[[nodiscard]] const char* CardSuitKey(CardType type) noexcept;
