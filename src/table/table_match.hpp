#pragma once

#include "platform/core/object.hpp"

/// The match a table is played in, as the table and its players see it: whether it is decided
/// or paused, and what the table tells it (a card played, the user's turn, a `Krosh` and its
/// taker, the end). `GameHandler` is the match of a card-table scene.
class TableMatch {
public:
    /// The match of the open scene (looked up again once the cached one is gone), or null.
    [[nodiscard]] static TableMatch* Current();

    virtual ~TableMatch() = default;
    TableMatch(const TableMatch&) = delete;
    TableMatch& operator=(const TableMatch&) = delete;

    /// The match has ended (`GameHandler::win`): nobody plays on and no turn is handed out.
    [[nodiscard]] virtual bool MatchDecided() const noexcept = 0;
    /// The pause menu is open (`GameHandler::GamePaused`): the user's hand takes no touch.
    [[nodiscard]] virtual bool MatchPaused() const noexcept = 0;
    /// A card has gone onto the pile: its cue.
    virtual void CardThrowSound() = 0;
    /// The user's turn has come: its cue.
    virtual void PlayerTurn() = 0;
    /// A cut: the `Krosh` banner naming the player who picks up the pile.
    virtual void ShowKroshScreen(const platform::GameObject* taker) = 0;
    /// The user is out, or the last computer players went out after him: the result.
    virtual void ShowGameCompletePAnel() = 0;
    /// Names the player left holding cards as the `Dorrik`.
    virtual void SetDorrik(platform::GameObject* player) = 0;

protected:
    TableMatch() = default;
};
