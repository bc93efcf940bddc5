#pragma once

#include "rules/card.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace rules {

// --- Playing a card ----------------------------------------------------------------------

/// Whether a hand holds a card of a suit.
[[nodiscard]] bool Holds(std::span<const Card> hand, CardType suit) noexcept;
/// The follow-suit rule: with a led suit that the hand holds (`holdsLed`), only cards of that
/// suit may be played; otherwise (no led suit, or none of it in hand) any card may.
[[nodiscard]] constexpr bool IsLegal(const Card& card, CardType led, bool holdsLed) noexcept {
    return led == CardType::none || !holdsLed || card.Type == led;
}
/// The cards of `hand` that may be played on a trick led in `led` (`none`: this player leads).
[[nodiscard]] constexpr CardSet LegalPlays(CardSet hand, CardType led) noexcept {
    const CardSet follow = hand.InSuit(led);
    return follow.Empty() ? hand : follow;
}

// --- The trick -----------------------------------------------------------------------------

/// The highest-card rule: `card`, laid on a trick led in `led` whose highest card is
/// `highest`, takes over when it is of the led suit and strictly stronger. A card of another
/// suit never wins a trick; a tie keeps the earlier card.
[[nodiscard]] constexpr bool Overtakes(const Card& card, const Card& highest, CardType led) noexcept {
    return card.Type == led && highest.power < card.power;
}
/// The `Krosh` rule: from the second trick of the match on (`firstTrick` false), a card of
/// another suit than the led one, laid on a pile that already holds the leading card
/// (`pileSize` counts it and this card), cuts the trick.
[[nodiscard]] constexpr bool IsCut(const Card& card, CardType led, std::size_t pileSize, bool firstTrick) noexcept {
    return !firstTrick && pileSize >= 2 && card.Type != led;
}
/// A trick is complete when every player still in the game has laid a card on it.
[[nodiscard]] constexpr bool IsComplete(std::size_t pileSize, std::size_t playersInGame) noexcept {
    return pileSize == playersInGame;
}
/// Who plays after the player at `position` of the players in the game, in seat order: the
/// next position, and after the last the first (the user).
[[nodiscard]] constexpr int NextPosition(int position, int playersInGame) noexcept {
    return position + 1 < playersInGame ? position + 1 : 0;
}

/// One card of a trick and who laid it (a seat or a position, as the caller counts players).
struct TrickPlay {
    int player = -1;
    Card card;
};

/// The cards of the trick on the table, with its led suit, its highest card and the card that
/// was highest before that one took over (the fallback leader's card).
class Trick {
public:
    /// Lays a card. The first card sets the led suit and is both the highest and the second.
    /// A trick holds at most one card per seat: a card beyond that is refused (false).
    bool Add(int player, const Card& card) noexcept;
    void Clear() noexcept {
        m_count = m_highest = m_second = 0;
        m_cards = CardSet();
    }

    [[nodiscard]] bool Empty() const noexcept { return m_count == 0; }
    [[nodiscard]] std::size_t Size() const noexcept { return m_count; }
    /// The led suit (`none` while empty).
    [[nodiscard]] CardType Led() const noexcept { return Empty() ? CardType::none : m_plays[0].card.Type; }
    [[nodiscard]] std::span<const TrickPlay> Plays() const noexcept { return {m_plays.data(), m_count}; }
    /// The last card laid, the highest card of the led suit, and the card the highest overtook
    /// (the leading card itself while nothing overtook it). Only on a non-empty trick.
    [[nodiscard]] const TrickPlay& Last() const noexcept { return m_plays[m_count - 1u]; }
    [[nodiscard]] const TrickPlay& Highest() const noexcept { return m_plays[m_highest]; }
    [[nodiscard]] const TrickPlay& Second() const noexcept { return m_plays[m_second]; }
    /// The cards of the trick as a set (standard cards only).
    [[nodiscard]] CardSet Cards() const noexcept { return m_cards; }

private:
    std::array<TrickPlay, kMaxSeats> m_plays{};
    CardSet m_cards;
    std::uint8_t m_count = 0;
    std::uint8_t m_highest = 0;
    std::uint8_t m_second = 0;
};

// --- After a trick -------------------------------------------------------------------------

/// Who leads after a complete trick has been discarded. `canLead[s]` tells whether seat s is
/// still in the game after the leaving check and holds cards. The trick's winner leads; when
/// he went out with it, the holder of the card he overtook (`fallbackSeat`); when that one
/// cannot either (he went out too, or the winner led unbeaten), the next seat after the winner
/// in seat order that can. -1 when no seat can lead.
[[nodiscard]] int LeaderAfterDiscard(int winnerSeat, int fallbackSeat, std::span<const bool> canLead) noexcept;

/// What the leaving check decides for one player who laid his last card during the trick.
struct LeavingVerdict {
    /// He holds no cards at the end of the trick and leaves the table.
    bool out = false;
    /// His leaving ends the match.
    bool endsMatch = false;
    /// The one player left in the game is the `Dorrik`.
    bool lastIsDorrik = false;
};
/// The leaving check for one candidate: `cards` in his hand now, `playersLeft` in the game
/// once he has gone. A candidate who picked up a cut pile stays. The user leaving ends the
/// match whoever is left; a computer player leaving ends it when one player is left, who is
/// then the `Dorrik`.
[[nodiscard]] constexpr LeavingVerdict JudgeCandidate(bool isUser, int cards, std::size_t playersLeft) noexcept {
    if (cards > 0) {
        return {};
    }
    return LeavingVerdict{true, isUser || playersLeft == 1, playersLeft == 1};
}

/// The `Dorrik` and the second winner chosen from the cards in hand when the match ends with
/// players still holding cards: the one with the most cards is the `Dorrik`, the one with the
/// next most the runner-up; ties go to the earlier in the list.
struct Losers {
    int dorrik = -1;    ///< index into the list, -1 for an empty list
    int runnerUp = -1;  ///< index into the list, -1 when there is no other player
};
[[nodiscard]] Losers DecideLosers(std::span<const int> cardsInHand) noexcept;

}  // namespace rules
