#pragma once

#include "bots/deal_belief.hpp"
#include "bots/level.hpp"
#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"
#include "table/single_card_info.hpp"
#include "table/table_seat.hpp"

#include <functional>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

/// One computer player: picks a name, keeps its hand sorted by suit, plays the ace of spades
/// by itself, follows suit with a random card (any card when it cannot follow or leads),
/// avoids leading the suit it was just cut in, and takes `Krosh` piles into its hand.
/// An ordinary play lands 3 s after the turn.
class OpponentAI final : public platform::Component, public TableSeat {
public:
    /// Avatar index on the result panel.
    int ProfileImageId = 0;
    std::vector<std::string> RandomNames;
    std::string Currentname;
    platform::Ref<platform::Text> myname;
    /// Shown and spinning while this player's card is on its way.
    platform::Ref<platform::GameObject> MyShine;
    std::vector<platform::Ref<platform::GameObject>> OwnCards;
    std::vector<platform::Ref<platform::GameObject>> OwncardsThrough;
    /// Set by the table when this player must play; cleared as soon as a card is chosen.
    bool MyTurn = false;
    bool FirstThrow = false;
    bool win = false;
    bool haveAofSpade = false;
    /// The card chosen last; stays set after the play (a pickup reads it).
    platform::Ref<platform::GameObject> cardShouldThrow;
    platform::Ref<platform::Text> RemainingcardsText;
    std::vector<platform::Ref<platform::GameObject>> SpadeCards;
    std::vector<platform::Ref<platform::GameObject>> ClubCards;
    std::vector<platform::Ref<platform::GameObject>> HeartCards;
    std::vector<platform::Ref<platform::GameObject>> DiamondCards;
    platform::Ref<platform::GameObject> mycardPlace;
    platform::Ref<platform::GameObject> MyKroshCollecterPlace;

private:
    bool cardthroughPending = false;

public:
    /// While set (after a pickup): the record of this player's own highest card of the cut trick;
    /// the next choice avoids its suit.
    platform::Ref<SingleCardInfo> MyRecentKroshCard;
    bool once = true;
    /// How this player chooses (the table's level, read when the match starts). Easy is the
    /// random play above; Medium and Hard decide from this seat's observation alone.
    bots::Level Level = bots::Level::Easy;
    /// Where another program decides this seat (an online table): asked in each frame of the
    /// turn for the card to lay, by id; -1 while it is not known yet. Empty: this player chooses.
    std::function<int()> RemoteCard;
    /// Guard of `ReceiveKroshCard`; the table clears it before every card it hands over.
    bool oneTime = false;

    /// Chooses the name.
    void Start() override;
    /// Highlight, the sorting after the deal and the choice of a card in this player's turn.
    void Update() override;

    void DevideOwnCards();
    void CheckSpadeA();
    /// Chooses the card to play and takes it out of the hand.
    void DecideCardShouldThrow();
    void ChooseCardFromSpade();
    void ChooseCardFromClub();
    void ChooseCardFromDiamond();
    void ChooseCardFromHeart();
    void ChooseRandomCard();
    void DeleteCardFromOwnCards(platform::GameObject* card);
    /// Starts `ThrowCardAction`; called by name 2 s after the choice.
    void ThrowCard();
    /// Puts `cardShouldThrow` on the pile 1 s later.
    platform::Task ThrowCardAction();
    /// Puts one card of a `Krosh` pile into the hand.
    void ReceiveKroshCard(platform::GameObject* card);

    /// Gives `out` (a card of this hand) away and takes `in` in its place, hidden under the seat:
    /// the two cards trade hands when the table learns which hidden card a player really holds.
    void TradeCard(platform::GameObject* out, platform::GameObject* in);

    /// A card has been chosen and is on its way to the pile.
    [[nodiscard]] bool CardPending() const noexcept { return cardthroughPending; }

    // The seat as the table sees it.
    [[nodiscard]] CardList& Hand() noexcept override { return OwnCards; }
    [[nodiscard]] const CardList& Hand() const noexcept override { return OwnCards; }
    [[nodiscard]] bool UsersSeat() const noexcept override { return false; }
    void SetMyTurn(bool myTurn) noexcept override { MyTurn = myTurn; }
    [[nodiscard]] platform::Ref<platform::GameObject> KroshPlace() const noexcept override {
        return MyKroshCollecterPlace;
    }
    /// The card joins the hand and goes under this seat.
    void TakeDealtCard(platform::GameObject& card) override;
    /// Clears `oneTime`, then `ReceiveKroshCard`.
    void TakePileCard(platform::GameObject* card) override;

    [[nodiscard]] std::span<const platform::NamedMethod> NamedMethods() const override;

private:
    /// Medium and Hard: the choice from this seat's observation (Hard's on a worker thread,
    /// taken when the card is thrown). False when there is none to decide from.
    bool ChooseByObservation();
    /// Makes the hand's card `id` the card to throw and takes it out of the hand.
    bool TakeFromHand(int id);
    std::future<int> m_choice;  // Hard's choice on its way
    /// What this seat's Hard player believes of the hidden hands, carried from its last decision
    /// (only the search on its way touches it).
    std::shared_ptr<bots::DealBelief> m_belief = std::make_shared<bots::DealBelief>();
    [[nodiscard]] std::vector<platform::Ref<platform::GameObject>>* SuitList(CardType type) noexcept;
    /// The cards of the hand the rules allow on a trick led in `led`, in the hand's order.
    [[nodiscard]] std::vector<platform::Ref<platform::GameObject>> LegalCards(CardType led) const;
    /// Takes a chosen card out of the hand and its suit list.
    void TakeFromHand(platform::GameObject* card);
    void ChooseFrom(std::vector<platform::Ref<platform::GameObject>>& suit);
    void UpdateCount();
};
