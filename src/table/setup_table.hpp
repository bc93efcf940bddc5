#pragma once

#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"
#include "state/match_save.hpp"
#include "table/single_card_info.hpp"
#include "table/table_events.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

/// The card table: dresses and sizes the table, runs the dealing animation and the deal,
/// keeps the trick pile, passes the turn, resolves complete tricks and cuts (`Krosh`) and
/// takes out the players who have emptied their hands. One per card-table scene.
class setupTable final : public platform::Component {
    /// Cache of `Instance`.
    static platform::Ref<setupTable> instance;

public:
    /// The table controller of the open scene (looked up again once the cached one is gone), or null.
    [[nodiscard]] static setupTable* Instance();
    /// Observer of table events (null: none). Not owned; must outlive its registration.
    static void SetEventSink(TableEvents* sink) noexcept;
    [[nodiscard]] static TableEvents* EventSink() noexcept;
    /// The next deal gives these cards (by id, per seat, in order) instead of a random deal:
    /// an online table deals what the server dealt. Taken by the deal.
    static void ArrangeNextDeal(std::vector<std::vector<rules::CardId>> hands);
    /// Listeners told of every event after the sink (each adds and removes itself).
    static void AddEventListener(TableEvents* listener);
    static void RemoveEventListener(TableEvents* listener) noexcept;

    /// Finishing order: players who emptied their hands and left, in order.
    std::vector<platform::Ref<platform::GameObject>> PositionHolders;
    /// Players who put their last card down and wait for the end of the trick.
    std::vector<platform::Ref<platform::GameObject>> TempPositionHolders;
    /// The deck (52 card objects with a `SingleCardInfo`); emptied by the deal.
    std::vector<platform::Ref<platform::GameObject>> cards;
    /// Face-down cards of the dealing animation (at least 52).
    std::vector<platform::Ref<platform::GameObject>> Nullcards;
    /// The seats in turn order; seat 0 is the user ("Player", `playerController`), the others `OpponentAI`.
    std::vector<platform::Ref<platform::GameObject>> AllPayers;
    /// Players still in the game, in seat order; position 0 is the user while the match runs.
    std::vector<platform::Ref<platform::GameObject>> CurrentPlayersInGame;
    int playersAmount = 0;
    int playwith = 0;
    int NumberOfCardsEachPlayer = 0;
    bool CardsDistributed = false;
    bool gameStarted = false;
    platform::Ref<platform::GameObject> PilesPackedCards;
    /// The led suit; `none` between tricks.
    CardType currentCardType = CardType::none;
    CardName currentCardName = CardName::A;
    int cardsOnTable = 0;
    int PlayersInGame = 0;
    /// True until the first complete trick has been discarded; no cut while it is set.
    bool FirstPile = true;
    std::vector<platform::Ref<platform::GameObject>> CurrentPilesPos;
    /// The cards of the current trick in the order played.
    std::vector<platform::Ref<platform::GameObject>> CurrentPileCards;
    platform::Ref<platform::GameObject> LastCard;
    /// A cut was detected in this trick and its pickup has not moved its last card yet.
    bool Krosh = false;
    platform::Ref<platform::GameObject> PackedPile;
    platform::Ref<platform::GameObject> CurrentCardPlace;
    platform::Ref<platform::GameObject> CurrentKroshPiledPlace;
    /// Table-top sprite keys; paired with `bgSkins` by index.
    std::vector<std::string> TableSkins;
    std::vector<std::string> bgSkins;
    /// The skin the table wears (an index of `TableSkins`).
    int SkinIndex = 0;
    /// The table was put back from an interrupted match past its opening: nobody plays the ace
    /// of spades by himself.
    bool ResumedMidMatch = false;
    /// The user's going out does not end the match: it is played on to its last player, as at
    /// an online table of several people (off: the match ends when the user goes out).
    bool PlaysToLastPlayer = false;
    platform::Ref<platform::Image> Table;
    platform::Ref<platform::Image> Bg;
    platform::Ref<platform::GameObject> CurrentPile;
    /// Highest card of the led suit in the current trick.
    platform::Ref<platform::GameObject> TempLargestCard;
    /// The card that was highest before `TempLargestCard` overtook it.
    platform::Ref<platform::GameObject> TempSecondLargestCard;
    platform::Ref<platform::GameObject> TemporaryKroshCheckObject;

private:
    int secondTempLArgestCardOwner = 0;

public:
    /// A cut's pickup is running; blocks turn passing and the players' play.
    bool CheckingKroshInProgress = false;

    /// Table set-up: skin, table size, seats, then the dealing animation.
    void Start() override;

    /// Deactivates every seat of `AllPayers` with index `i` or more.
    void TurnOffRemaingPlayers(int i);
    /// The dealing animation (1 s, then 52 face-down cards at 0.1 s); ends with `DistributeCards`.
    platform::Task NullCardsDistribution();
    /// The deal proper; sets `CardsDistributed`.
    void DistributeCards();
    /// Instead of the deal: puts the armed interrupted match back on the table, at the start of
    /// its trick, and hands the lead to its leader a moment later.
    platform::Task ResumeMatch();
    /// Plays the button cue (offered for bindings; the pile's card cue is the match handler's).
    void CardThrowSound();

    /// The only way a card enters the pile; the caller has taken it out of its hand and set its
    /// `CardOfPlayer` to its current position in `CurrentPlayersInGame`.
    void AddCardToCurrentPile(platform::GameObject* obj);
    void setPileCardType();
    /// The highest-card rule: a strictly greater card of the led suit takes over.
    void CheckUpdateForLargestCard();
    /// Passes the turn 0.2 s after a card.
    platform::Task CheckNextTurn();
    /// Clears `MyTurn` of every player in the game.
    void OffAllTheTurns();
    /// Hands the lead to the player at position `i` 1.2 s later (the fallback when he went out).
    platform::Task AssignNextTurnTospecific(int i);
    /// Hands the lead to the player at position `i` 1.2 s later.
    platform::Task AssignNextTurnTospecificSecondOption(int i);
    /// The leaving check at the end of every trick.
    void checkTempPositionHolder();

    /// Tests the card just put down for a cut, one frame later.
    platform::Task CheckIsItKrosh();
    /// Pickup of the pile by a computer player.
    platform::Task PackThePileToKroshHolder(platform::GameObject* Opponent);
    /// Pickup of the pile by the user.
    platform::Task PackThePileToKroshHolder2(platform::GameObject* Player);
    /// Gives the turn to the player who picked up the pile, 1 s later, unless the match is over.
    platform::Task AssignTurnToKroshOwner(platform::GameObject* Opponent);
    platform::Task AssignTurnToKroshOwner2(platform::GameObject* Opponent);
    /// Discard of a complete trick.
    platform::Task packThePileToNullPiles();
    /// Hides the object's image 0.2 s later.
    platform::Task doitDisappear(platform::GameObject* obj);
    /// Deactivates the object 0.2 s later.
    platform::Task doitfalse(platform::GameObject* card);

    // Queries for drivers and observers.
    /// Index of a seat object in `AllPayers`, or -1.
    [[nodiscard]] int SeatOf(const platform::GameObject* seat) const noexcept;
    /// Index of a player object in `CurrentPlayersInGame`, or -1.
    [[nodiscard]] int PositionOf(const platform::GameObject* player) const noexcept;
    /// Number of cards in the hand of a seat object (0 for an object without a player).
    /// A card of a continued match by its id (null at a dealt table).
    [[nodiscard]] SingleCardInfo* CardObject(rules::CardId id) const noexcept;
    [[nodiscard]] static int HandSize(const platform::GameObject* seat) noexcept;

private:
    /// The player at a position of `CurrentPlayersInGame`, or null for a position outside it.
    [[nodiscard]] platform::GameObject* PlayerAt(int position) const noexcept;
    /// Sets the turn of a player (user or computer), with the user's turn cue when asked, and reports it.
    void GiveTurn(platform::GameObject* player, bool withCue);
    /// Gives the lead to `player` if he is in the game and holds cards, else to the next player
    /// in seat order after `fromSeat` who does.
    void HandLeadTo(platform::GameObject* player, int fromSeat);
    /// The seat that leads after a discarded trick won at `winnerSeat`, by the players in the
    /// game and their hands as they are now (-1: nobody can).
    [[nodiscard]] int LeaderAfterDiscard(int winnerSeat, int fallbackSeat) const;
    /// Hands a card of the deck to a seat's hand.
    void GiveCard(platform::GameObject* seat, platform::GameObject* card);
    /// Marks every hand's cards with their holder's position and hides the computer players' cards.
    void SettleHands(int seats);
    platform::Task SecondOptionFor(platform::Ref<platform::GameObject> player, int fromSeat);
    /// The pickup of a cut pile by `taker`: into the user's hand card by card, or to a computer
    /// player's pickup place; then the turn goes to the taker.
    platform::Task PickUpPile(platform::GameObject* taker, bool intoUserHand);
    void ReportTrickEnd();
    /// The cards of a continued match, by card, for what its players remember of them.
    std::array<platform::Ref<platform::GameObject>, rules::kDeckSize> m_resumedDeck{};
    /// A match cut off before its deal, being dealt now.
    std::optional<MatchSave> m_redeal;
    void ReportPickup(const platform::GameObject* receiver, const std::vector<platform::Ref<platform::GameObject>>& pile);
};
