#pragma once

#include "rules/card.hpp"
#include "rules/trick.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace rules {

/// The two winner places and the `Dorrik` of an ended match, as seats (-1 while open).
struct Places {
    int winner1 = -1;
    int winner2 = -1;
    int dorrik = -1;

    friend constexpr bool operator==(const Places&, const Places&) = default;
};

/// A small list of seats in order (never more than the table's seats).
class SeatList {
public:
    [[nodiscard]] std::span<const std::int8_t> Seats() const& noexcept { return {m_seats.data(), m_count}; }
    /// The seats of a list about to go away would outlive it (as in a range-for over a
    /// returned list): keep the list in a variable first.
    std::span<const std::int8_t> Seats() const&& = delete;
    [[nodiscard]] std::size_t Size() const noexcept { return m_count; }
    [[nodiscard]] bool Empty() const noexcept { return m_count == 0; }
    [[nodiscard]] int operator[](std::size_t i) const noexcept { return m_seats[i]; }
    [[nodiscard]] bool Contains(int seat) const noexcept { return IndexOf(seat) >= 0; }
    /// Position of a seat in the list, or -1.
    [[nodiscard]] int IndexOf(int seat) const noexcept;
    void Append(int seat) noexcept;
    void Erase(int seat) noexcept;
    void Clear() noexcept { m_count = 0; }

    friend bool operator==(const SeatList& a, const SeatList& b) noexcept;

private:
    std::array<std::int8_t, kMaxSeats> m_seats{};
    std::uint8_t m_count = 0;
};

/// What one card did to the table.
struct PlayOutcome {
    enum class Kind : std::uint8_t {
        Next,     ///< the trick goes on; `next` plays
        Cut,      ///< a `Krosh`: `taker` (the highest card of the led suit) took the pile
        Discard,  ///< the trick was complete and went to the discard pile; `taker` won it
    };
    Kind kind = Kind::Next;
    int taker = -1;
    /// The trick's cards, in the order laid, that were picked up or discarded.
    Trick trick;
    /// Seats that the leaving check took out at the end of the trick, in order.
    SeatList out;
    /// The match ended with this card; `TableState::Result` holds the places.
    bool matchOver = false;
    /// Who plays (or leads) now; -1 once the match is over.
    int next = -1;
};

/// A whole table as the rules see it: every hand, the players still in the game, the trick on
/// the table, the finishing order and whose turn it is. Seats are numbered from 0 (the user)
/// in turn order. A plain value: copy it to try a line of play.
class TableState {
public:
    /// The table just dealt: seat s holds `hands[s]` (3 to 5 hands, together 52 cards). The
    /// holder of the ace of spades is to lay it. Nothing for hands that are not a whole deck.
    /// `userSeat` is the seat whose going out ends the match; -1 (a table of several people)
    /// plays on until one player is left.
    [[nodiscard]] static std::optional<TableState> Dealt(std::span<const CardSet> hands,
                                                         int userSeat = kUserSeat) noexcept;

    /// A table in the middle of a match, for simulations and restored matches.
    struct Setup {
        std::array<CardSet, kMaxSeats> hands{};  ///< what each seat holds now
        int seats = 0;
        /// Seats that have left, in order (the first two are the winners).
        SeatList finished;
        /// The trick on the table, by seat, in the order laid (empty at the start of a trick).
        Trick trick;
        /// No trick has been completed yet (no cut is possible).
        bool firstTrick = false;
        /// Who is to play (or lead) now.
        int toPlay = -1;
        /// Cards each seat is known to hold because it picked them up (kept only where held).
        std::array<CardSet, kMaxSeats> pickedUp{};
        /// The seat whose going out ends the match, or -1 (see `Dealt`).
        int userSeat = kUserSeat;
    };
    /// A table from its parts; nothing when they contradict each other (cards held twice,
    /// more than 52 cards, a finished seat that holds cards or plays, a turn out of order).
    [[nodiscard]] static std::optional<TableState> FromSetup(const Setup& setup) noexcept;

    [[nodiscard]] int Seats() const noexcept { return m_seats; }
    /// The seat whose going out ends the match, or -1 when the match goes on to its last player.
    [[nodiscard]] int UserSeat() const noexcept { return m_userSeat; }
    [[nodiscard]] CardSet Hand(int seat) const noexcept { return m_hands[static_cast<std::size_t>(seat)]; }
    /// Players still in the game, in seat order (a player who has laid his last card stays in
    /// until the end of the trick).
    [[nodiscard]] const SeatList& InGame() const noexcept { return m_inGame; }
    /// The finishing order: who left the table, first to last.
    [[nodiscard]] const SeatList& Finished() const noexcept { return m_finished; }
    /// The trick on the table; its players are seats.
    [[nodiscard]] const Trick& CurrentTrick() const noexcept { return m_trick; }
    /// True until the first complete trick is discarded: no cut is possible then.
    [[nodiscard]] bool FirstTrick() const noexcept { return m_firstTrick; }
    /// No card has been laid yet: the ace of spades must open.
    [[nodiscard]] bool Opening() const noexcept { return m_opening; }
    /// Cards that have gone to the discard pile.
    [[nodiscard]] CardSet Discarded() const noexcept { return m_discarded; }
    /// Cards every player has seen this seat pick up with a cut pile and that it still holds.
    [[nodiscard]] CardSet PickedUp(int seat) const noexcept { return m_pickedUp[static_cast<std::size_t>(seat)]; }
    /// Who is to play now; -1 once the match is over.
    [[nodiscard]] int ToPlay() const noexcept { return m_toPlay; }
    /// The cards the player to play may lay (empty once the match is over).
    [[nodiscard]] CardSet Legal() const noexcept;
    [[nodiscard]] bool Over() const noexcept { return m_over; }
    /// The places once the match is over.
    [[nodiscard]] const Places& Result() const noexcept { return m_result; }

    /// The player to play lays `card`, which must be one of `Legal()`: the trick goes on, is
    /// cut, or is discarded; at its end the leaving check runs and the next leader is chosen.
    PlayOutcome Play(CardId card) noexcept;

private:
    /// Appends the trick's players who hold no cards now to the leaving check, in the order laid.
    void CheckLeaving(PlayOutcome& outcome) noexcept;
    void EndMatch(int namedDorrik) noexcept;

    std::array<CardSet, kMaxSeats> m_hands{};
    std::array<CardSet, kMaxSeats> m_pickedUp{};
    CardSet m_discarded;
    SeatList m_inGame;
    SeatList m_finished;
    Trick m_trick;
    Places m_result;
    std::int8_t m_seats = 0;
    std::int8_t m_toPlay = -1;
    std::int8_t m_userSeat = kUserSeat;
    bool m_firstTrick = true;
    bool m_opening = true;
    bool m_over = false;
};

}  // namespace rules
