#pragma once

#include "bots/level.hpp"
#include "rules/table_state.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace bots {

/// One card laid, and who laid it: every player at the table sees each play.
struct PastPlay {
    std::int8_t seat = -1;
    rules::CardId card = 0;

    friend constexpr bool operator==(const PastPlay&, const PastPlay&) = default;
};

/// How each seat plays, as the table shows it (the computer players' level is shown at the
/// table); nothing where it is not shown, as for the user's seat.
using SeatLevels = std::array<std::optional<Level>, rules::kMaxSeats>;

/// Everything one seat may know of the table, and nothing more: its own hand, the cards on
/// the table and gone, who laid and who picked up what, how many cards each player holds,
/// the suits each player has shown it lacks, and who is still in. A plain value: the computer
/// players decide from this and a random source alone.
struct Observation {
    int seat = -1;   ///< the seat that observes (and is to play, when it decides)
    int seats = 0;
    int toPlay = -1;
    /// The seat whose going out ends the match, or -1 when the match goes on to its last player.
    int userSeat = rules::kUserSeat;
    rules::CardSet hand;
    rules::Trick trick;  ///< the trick on the table, by seat
    bool firstTrick = true;
    bool opening = true;  ///< no card laid yet: the ace of spades opens
    rules::SeatList inGame;
    rules::SeatList finished;  ///< who left the table, first to last
    rules::CardSet discarded;
    std::array<int, rules::kMaxSeats> cards{};  ///< cards in each hand
    /// Cards each seat was seen to pick up with a cut pile and has not laid since.
    std::array<rules::CardSet, rules::kMaxSeats> known{};
    /// Suits (bit `SuitIndex`) each seat has shown it lacks by not following: it holds none of
    /// them except the known cards it picked up later.
    std::array<std::uint8_t, rules::kMaxSeats> voids{};
    /// Every card each seat has laid, and every card it has picked up.
    std::array<rules::CardSet, rules::kMaxSeats> laid{};
    std::array<rules::CardSet, rules::kMaxSeats> pickedUp{};
    /// Every card laid since the deal, in order, when `playsFromDeal`; when the match was
    /// taken up again from a kept table, only those laid since then (and `playsFromDeal` is false).
    std::vector<PastPlay> plays;
    bool playsFromDeal = true;
    /// How each seat plays, where the table shows it.
    SeatLevels levels{};

    /// The cards this seat may lay now.
    [[nodiscard]] rules::CardSet Legal() const noexcept;
    /// The cards in other hands whose holder this seat cannot tell.
    [[nodiscard]] rules::CardSet Hidden() const noexcept;
    /// How many of its cards seat `s` holds that this seat cannot tell.
    [[nodiscard]] int HiddenCount(int s) const noexcept { return cards[static_cast<std::size_t>(s)] - known[static_cast<std::size_t>(s)].Count(); }
    [[nodiscard]] bool Void(int s, CardType suit) const noexcept {
        return ((voids[static_cast<std::size_t>(s)] >> rules::SuitIndex(suit)) & 1u) != 0;
    }

    friend bool operator==(const Observation& a, const Observation& b) noexcept;
};

/// A table as it goes, with what every player has seen of it: plays a match card by card in
/// the rules core and gives each seat its observation.
class TableRecord final {
public:
    /// The table just dealt (see `rules::TableState::Dealt`); nothing for hands that are not a deck.
    [[nodiscard]] static std::optional<TableRecord> Dealt(std::span<const rules::CardSet> hands,
                                                          int userSeat = rules::kUserSeat) noexcept;
    /// A table and what has been seen of it so far (voids, plays and pickups by seat), taken up
    /// in the middle of a match: the order of the plays before it is not known.
    TableRecord(const rules::TableState& state, const std::array<std::uint8_t, rules::kMaxSeats>& voids,
                const std::array<rules::CardSet, rules::kMaxSeats>& laid,
                const std::array<rules::CardSet, rules::kMaxSeats>& pickedUp) noexcept;

    /// Shows every seat how the others play (the level shown at the table; nothing for a seat
    /// whose play is not shown). Nothing is shown until this is called.
    void ShowLevels(const SeatLevels& levels) noexcept { m_levels = levels; }

    /// The player to play lays `card` (one of `State().Legal()`).
    rules::PlayOutcome Play(rules::CardId card) noexcept;
    [[nodiscard]] const rules::TableState& State() const noexcept { return m_state; }
    /// What `seat` knows now.
    [[nodiscard]] Observation Observe(int seat) const noexcept;

private:
    explicit TableRecord(const rules::TableState& state) : m_state(state) { m_plays.reserve(rules::kDeckSize * 2); }

    rules::TableState m_state;
    std::array<std::uint8_t, rules::kMaxSeats> m_voids{};
    std::array<rules::CardSet, rules::kMaxSeats> m_laid{};
    std::array<rules::CardSet, rules::kMaxSeats> m_pickedUp{};
    std::vector<PastPlay> m_plays;
    bool m_playsFromDeal = true;
    SeatLevels m_levels{};
};

}  // namespace bots
