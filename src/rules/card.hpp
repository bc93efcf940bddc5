#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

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

/// The text of a rank as cards and transcripts write it: "A", "K", "Q", "J", "10" ... "2" ("1" for `one`).
[[nodiscard]] const char* CardRankKey(CardName name) noexcept;
/// The letter of a suit: "S", "C", "D", "H"; "" for `none`.
[[nodiscard]] const char* CardSuitKey(CardType type) noexcept;

/// The rules of the table as plain values and functions: no scene objects, no time. The
/// table, the players and the match handler take every rule decision from here, and
/// simulations play whole matches with the same code.
namespace rules {

inline constexpr int kDeckSize = 52;
inline constexpr int kSuitCount = 4;
inline constexpr int kRanksPerSuit = 13;
inline constexpr int kMinSeats = 3;
inline constexpr int kMaxSeats = 5;
/// The user's seat: his going out ends the match.
inline constexpr int kUserSeat = 0;

/// A card as the rules see it. Within a suit a strictly greater `power` beats a smaller one;
/// equal powers do not displace each other.
struct Card {
    CardType Type = CardType::none;
    CardName Name = CardName::A;
    int power = 0;

    friend constexpr bool operator==(const Card&, const Card&) = default;
};

/// The four suits in the order of their index (0 spades, 1 clubs, 2 diamonds, 3 hearts).
inline constexpr std::array<CardType, kSuitCount> kAllSuits{CardType::spade, CardType::club, CardType::Diamond,
                                                           CardType::heart};

/// Index of a suit, 0 to 3 (-1 for `none`).
[[nodiscard]] constexpr int SuitIndex(CardType type) noexcept { return static_cast<int>(type) - 1; }

/// The strength of a rank in the standard deck: two is 2, ..., king 13, ace 14 (`one` is 1).
[[nodiscard]] constexpr int StandardPower(CardName name) noexcept {
    return name == CardName::A ? 14 : 14 - static_cast<int>(name);
}

/// The card that opens the match: its holder lays it down by himself and so leads the first trick.
[[nodiscard]] constexpr bool IsOpeningCard(const Card& card) noexcept {
    return card.Type == CardType::spade && card.Name == CardName::A;
}

/// A card of the standard deck by number, 0 to 51: suit index × 13 + (standard power − 2), so
/// that within a suit a greater number is a stronger card.
using CardId = std::uint8_t;

/// Whether a card is one of the 52 of the standard deck with its standard power.
[[nodiscard]] constexpr bool IsStandard(const Card& card) noexcept {
    return SuitIndex(card.Type) >= 0 && SuitIndex(card.Type) < kSuitCount && card.Name != CardName::one &&
           card.power == StandardPower(card.Name);
}
/// The number of a standard card (the suit and rank decide; `power` is not read).
[[nodiscard]] constexpr CardId IdOf(CardType type, CardName name) noexcept {
    return static_cast<CardId>(SuitIndex(type) * kRanksPerSuit + StandardPower(name) - 2);
}
[[nodiscard]] constexpr CardId IdOf(const Card& card) noexcept { return IdOf(card.Type, card.Name); }
/// The standard card of a number (0 to 51).
[[nodiscard]] constexpr Card CardOf(CardId id) noexcept {
    const int power = id % kRanksPerSuit + 2;
    const CardName name = power == 14 ? CardName::A : static_cast<CardName>(14 - power);
    return Card{kAllSuits[static_cast<std::size_t>(id / kRanksPerSuit)], name, power};
}
inline constexpr CardId kAceOfSpades = IdOf(CardType::spade, CardName::A);

/// A set of standard cards, one bit per `CardId`. Cheap to copy; iterates from the lowest number up.
class CardSet {
public:
    constexpr CardSet() noexcept = default;
    constexpr explicit CardSet(std::uint64_t bits) noexcept : m_bits(bits & kAllBits) {}

    /// All 52 cards.
    [[nodiscard]] static constexpr CardSet All() noexcept { return CardSet(kAllBits); }
    /// The 13 cards of a suit (empty for `none`).
    [[nodiscard]] static constexpr CardSet OfSuit(CardType type) noexcept {
        const int s = SuitIndex(type);
        return s < 0 || s >= kSuitCount ? CardSet() : CardSet(kSuitBits << (s * kRanksPerSuit));
    }
    [[nodiscard]] static constexpr CardSet Of(CardId id) noexcept { return CardSet(std::uint64_t{1} << id); }

    [[nodiscard]] constexpr std::uint64_t Bits() const noexcept { return m_bits; }
    [[nodiscard]] constexpr bool Empty() const noexcept { return m_bits == 0; }
    [[nodiscard]] constexpr int Count() const noexcept { return std::popcount(m_bits); }
    [[nodiscard]] constexpr bool Contains(CardId id) const noexcept { return ((m_bits >> id) & 1u) != 0; }
    constexpr void Add(CardId id) noexcept { m_bits |= std::uint64_t{1} << id; }
    constexpr void Remove(CardId id) noexcept { m_bits &= ~(std::uint64_t{1} << id); }

    /// The cards of this set in one suit.
    [[nodiscard]] constexpr CardSet InSuit(CardType type) const noexcept { return *this & OfSuit(type); }
    /// Whether the set holds a card of the suit.
    [[nodiscard]] constexpr bool Holds(CardType type) const noexcept { return !InSuit(type).Empty(); }
    /// The weakest (lowest number) and strongest card of a non-empty set.
    [[nodiscard]] constexpr CardId Lowest() const noexcept { return static_cast<CardId>(std::countr_zero(m_bits)); }
    [[nodiscard]] constexpr CardId Highest() const noexcept {
        return static_cast<CardId>(63 - std::countl_zero(m_bits));
    }

    friend constexpr CardSet operator|(CardSet a, CardSet b) noexcept { return CardSet(a.m_bits | b.m_bits); }
    friend constexpr CardSet operator&(CardSet a, CardSet b) noexcept { return CardSet(a.m_bits & b.m_bits); }
    /// The cards of `a` that are not in `b`.
    friend constexpr CardSet operator-(CardSet a, CardSet b) noexcept { return CardSet(a.m_bits & ~b.m_bits); }
    constexpr CardSet& operator|=(CardSet b) noexcept { return *this = *this | b; }
    constexpr CardSet& operator&=(CardSet b) noexcept { return *this = *this & b; }
    constexpr CardSet& operator-=(CardSet b) noexcept { return *this = *this - b; }
    friend constexpr bool operator==(CardSet, CardSet) noexcept = default;

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CardId;
        using difference_type = std::ptrdiff_t;
        using pointer = const CardId*;
        using reference = CardId;

        constexpr Iterator() noexcept = default;
        constexpr explicit Iterator(std::uint64_t bits) noexcept : m_rest(bits) {}
        constexpr CardId operator*() const noexcept { return static_cast<CardId>(std::countr_zero(m_rest)); }
        constexpr Iterator& operator++() noexcept {
            m_rest &= m_rest - 1;
            return *this;
        }
        constexpr Iterator operator++(int) noexcept {
            Iterator before = *this;
            ++*this;
            return before;
        }
        friend constexpr bool operator==(Iterator, Iterator) noexcept = default;

    private:
        std::uint64_t m_rest = 0;
    };
    [[nodiscard]] constexpr Iterator begin() const noexcept { return Iterator(m_bits); }
    [[nodiscard]] constexpr Iterator end() const noexcept { return Iterator(0); }

private:
    static constexpr std::uint64_t kSuitBits = (std::uint64_t{1} << kRanksPerSuit) - 1;
    static constexpr std::uint64_t kAllBits = (std::uint64_t{1} << kDeckSize) - 1;
    std::uint64_t m_bits = 0;
};

/// The 52 cards in the order the table's deck lists them (spades, hearts, clubs, diamonds,
/// each from the two up to the ace). The deal draws by position in this list, so a seeded
/// deal depends on this order.
[[nodiscard]] const std::array<Card, kDeckSize>& StandardDeck() noexcept;

/// "10H", "AS", "QD": the rank text followed by the suit letter.
[[nodiscard]] std::string CardText(const Card& card);
/// The standard card of a text written by `CardText`; nothing for anything else.
[[nodiscard]] std::optional<Card> ParseCard(std::string_view text) noexcept;

}  // namespace rules
