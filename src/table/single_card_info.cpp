/*
 * Maps a card's rank and suit to short text keys through two stateless switches that return string
 * literals, so the pointers stay valid for the whole run.
 */
#include "table/single_card_info.hpp"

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
        // Rank `one` has its own key "1", so it never shares the ace's "A".
        case CardName::one: return "1";
    }
    // A value that no case names ends here, so the result is empty but never null.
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
