#pragma once

#include "platform/core/object.hpp"
#include "table/single_card_info.hpp"

#include <algorithm>
#include <vector>

/// A list of card objects: a hand, one of its suits or the pile.
using CardList = std::vector<platform::Ref<platform::GameObject>>;

/// Takes the first entry that is this object out of the list (nothing if it is not there).
inline void Erase(CardList& list, const platform::GameObject* object) {
    const auto it = std::find_if(list.begin(), list.end(),
                                 [object](const platform::Ref<platform::GameObject>& r) { return r.get() == object; });
    if (it != list.end()) {
        list.erase(it);
    }
}

/// The card record of a card object, or null for a missing object or one without a record.
[[nodiscard]] inline const SingleCardInfo* InfoOf(const platform::GameObject* card) noexcept {
    return card != nullptr ? card->GetComponent<SingleCardInfo>() : nullptr;
}

/// Whether a seat is the user's (its object is tagged "Player").
[[nodiscard]] inline bool IsUser(const platform::GameObject* seat) noexcept {
    return seat != nullptr && seat->CompareTag("Player");
}

/// The list of one suit in a hand kept as four suit lists (`SpadeCards`, `ClubCards`,
/// `DiamondCards`, `HeartCards`); null for `CardType::none`.
template <class Hand>
[[nodiscard]] CardList* SuitListOf(Hand& hand, CardType type) noexcept {
    switch (type) {
        case CardType::spade: return &hand.SpadeCards;
        case CardType::club: return &hand.ClubCards;
        case CardType::Diamond: return &hand.DiamondCards;
        case CardType::heart: return &hand.HeartCards;
        case CardType::none: return nullptr;
    }
    return nullptr;
}
