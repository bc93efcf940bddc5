#pragma once

#include "platform/core/object.hpp"

#include <vector>

class SingleCardInfo;

struct MatchSave;

/// Observer of the table's events, for recording a match. Seats are indices into
/// `setupTable::AllPayers` (0 = the user). Every call happens on the main thread at the
/// moment named; an observer must not change the table. Every hook does nothing unless
/// overridden, so a listener names only the events it follows.
struct TableEvents {
    virtual ~TableEvents() = default;
    /// The deal is complete (`CardsDistributed` has just been set); `hands[s]` is seat s's hand
    /// (empty for seats not in play).
    virtual void OnDeal(const std::vector<std::vector<const SingleCardInfo*>>& /*hands*/) {}
    /// The table has just set the `MyTurn` of the player at this seat.
    virtual void OnTurn(int /*seat*/) {}
    /// A card has just gone onto the pile.
    virtual void OnPlay(int /*seat*/, const SingleCardInfo& /*card*/) {}
    /// A cut has just been detected; the player at this seat must take the pile.
    virtual void OnKrosh(int /*receiverSeat*/) {}
    /// A pickup has moved its last card into the hand of the player at this seat.
    virtual void OnPickup(int /*seat*/, const std::vector<const SingleCardInfo*>& /*cards*/) {}
    /// A complete trick has moved its last card onto the discard pile.
    virtual void OnDiscard(const std::vector<const SingleCardInfo*>& /*cards*/) {}
    /// The leaving check has taken the player at this seat out of the game.
    virtual void OnOut(int /*seat*/) {}
    /// A trick has ended (discarded or picked up) and the leaving check after it is done.
    virtual void OnTrickEnd() {}
    /// An interrupted match has been put back on the table instead of a deal: `save` is the
    /// table at the start of its trick and what every player had seen of it.
    virtual void OnResume(const MatchSave& /*save*/) {}
};

/// Hands every table event to the recorder's sink and then to each listener, in the order
/// they were added. Listeners add and remove themselves (a table's model of the match, for one).
class TableEventsFanout final : public TableEvents {
public:
    TableEvents* recorder = nullptr;

    void Add(TableEvents* listener);
    void Remove(TableEvents* listener) noexcept;
    /// Whether anyone listens.
    [[nodiscard]] bool Heard() const noexcept { return recorder != nullptr || !m_listeners.empty(); }

    void OnDeal(const std::vector<std::vector<const SingleCardInfo*>>& hands) override;
    void OnTurn(int seat) override;
    void OnPlay(int seat, const SingleCardInfo& card) override;
    void OnKrosh(int receiverSeat) override;
    void OnPickup(int seat, const std::vector<const SingleCardInfo*>& cards) override;
    void OnDiscard(const std::vector<const SingleCardInfo*>& cards) override;
    void OnOut(int seat) override;
    void OnTrickEnd() override;
    void OnResume(const MatchSave& save) override;

private:
    template <class Call>
    void Each(const Call& call);
    std::vector<TableEvents*> m_listeners;
};
