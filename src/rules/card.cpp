/*
 * Turns cards into short text and back, and builds the fixed deck list. `CardText` joins the
 * letters of the two key functions and `ParseCard` searches by comparing against the same letters,
 * so both directions stay in step when a letter changes.
 */
#include "rules/card.hpp"

const char* CardRankKey(CardName name) noexcept {
    switch (name) {
        case CardName::A: return "A";
        case CardName::k: return "K";
        case CardName::q: return "Q";
        case CardName::j: return "J";
        case CardName::ten: return "10";
        case CardName::nine: return "9";
        case CardName::eight: return "8";
        case CardName::seven: return "7";
        case CardName::six: return "6";
        case CardName::five: return "5";
        case CardName::four: return "4";
        case CardName::three: return "3";
        case CardName::two: return "2";
        case CardName::one: return "1";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

const char* CardSuitKey(CardType type) noexcept {
    switch (type) {
        case CardType::spade: return "S";
        case CardType::club: return "C";
        case CardType::Diamond: return "D";
        case CardType::heart: return "H";
        case CardType::none: return "";
    }
    return "";
}

namespace rules {

const std::array<Card, kDeckSize>& StandardDeck() noexcept {
    static const std::array<Card, kDeckSize> deck = [] {
        std::array<Card, kDeckSize> cards{};
        std::size_t i = 0;
        // This order differs from `kAllSuits`, so a deck position is not a `CardId`: position 13
        // is the two of hearts, while number 13 is the two of clubs.
        for (CardType suit : {CardType::spade, CardType::heart, CardType::club, CardType::Diamond}) {
            for (int power = 2; power <= 14; ++power) {
                // The inverse of `StandardPower`: 13 gives 1, the king, and 2 gives 12, the two.
                const CardName name = power == 14 ? CardName::A : static_cast<CardName>(14 - power);
                cards[i++] = Card{suit, name, power};
            }
        }
        return cards;
    }();
    return deck;
}

std::string CardText(const Card& card) { return std::string(CardRankKey(card.Name)) + CardSuitKey(card.Type); }

std::optional<Card> ParseCard(std::string_view text) noexcept {
    if (text.size() < 2) {
        return std::nullopt;
    }
    // The suit is the last character and the rank all before it, which lets "10H" split into "10"
    // and "H".
    const std::string_view rank = text.substr(0, text.size() - 1);
    const std::string_view suit = text.substr(text.size() - 1);
    for (CardType type : kAllSuits) {
        if (suit != CardSuitKey(type)) {
            continue;
        }
        // The search ends at `two`, so "1S" is refused although `one` has a text.
        for (int n = static_cast<int>(CardName::A); n <= static_cast<int>(CardName::two); ++n) {
            const auto name = static_cast<CardName>(n);
            if (rank == CardRankKey(name)) {
                return Card{type, name, StandardPower(name)};
            }
        }
    }
    return std::nullopt;
}

}  // namespace rules
