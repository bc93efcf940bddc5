#pragma once

#include "table/hand.hpp"

/// A player at the table as the table sees him: his hand, his turn, where a cut pile goes.
/// The user's `playerController` and each computer's `OpponentAI` are seats; the table finds
/// them on the seat objects of `setupTable::AllPayers`.
class TableSeat {
public:
    virtual ~TableSeat() = default;
    TableSeat(const TableSeat&) = delete;
    TableSeat& operator=(const TableSeat&) = delete;

    /// The cards in the hand (`OwnCards`), in the order they came.
    [[nodiscard]] virtual CardList& Hand() noexcept = 0;
    [[nodiscard]] virtual const CardList& Hand() const noexcept = 0;
    /// Whether this is the user's seat (his turn comes with the turn cue).
    [[nodiscard]] virtual bool UsersSeat() const noexcept = 0;
    /// Sets or clears `MyTurn`.
    virtual void SetMyTurn(bool myTurn) noexcept = 0;
    /// Where a `Krosh` pile for this player is collected (`MyKroshCollecterPlace`).
    [[nodiscard]] virtual platform::Ref<platform::GameObject> KroshPlace() const noexcept = 0;
    /// A card of the deal joins the hand and goes under the seat's objects.
    virtual void TakeDealtCard(platform::GameObject& card) = 0;
    /// A card of a picked-up `Krosh` pile has reached the seat and joins the hand.
    virtual void TakePileCard(platform::GameObject* card) = 0;

protected:
    TableSeat() = default;
};
