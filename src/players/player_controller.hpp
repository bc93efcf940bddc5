#pragma once

#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"
#include "table/single_card_info.hpp"
#include "table/table_seat.hpp"

#include <utility>
#include <vector>

/// The user's seat at the card table (seat 0, tagged "Player"): keeps the hand sorted by suit,
/// marks the cards that may be played now, turns a touch on a playable card into a play,
/// plays the ace of spades by itself and takes back a `Krosh` pile.
class playerController final : public platform::Component, public TableSeat {
public:
    platform::Ref<platform::Text> MyNAme;
    /// Turn highlight: shown and spinning while it is the user's turn.
    platform::Ref<platform::GameObject> MyShine;
    /// The hand, in the order received.
    std::vector<platform::Ref<platform::GameObject>> OwnCards;
    std::vector<platform::Ref<platform::GameObject>> OwncardsThrough;
    std::vector<platform::Vec2> cardsPostions;
    std::vector<platform::Ref<platform::GameObject>> cardsPostion;
    /// Container of the hand's cards; the hand is laid out in a row under it.
    platform::Ref<platform::GameObject> CardholderParent;
    std::vector<platform::Ref<platform::GameObject>> SpadeCards;
    std::vector<platform::Ref<platform::GameObject>> ClubCards;
    std::vector<platform::Ref<platform::GameObject>> HeartCards;
    std::vector<platform::Ref<platform::GameObject>> DiamondCards;
    int RemainingCards = 0;
    /// Set by the table when the user must play; cleared on a play or when turns are switched off.
    bool MyTurn = false;
    bool FirstThrow = false;
    bool win = false;
    bool haveAofSpade = false;
    bool cardsDecided = false;
    bool SpadeThrown = false;
    bool Spadecheck = false;
    platform::Ref<platform::GameObject> LargeFirstSpade;
    /// Root of the table's user interface; the hit test runs in its world.
    platform::Ref<platform::GameObject> CanvasObj;

private:
    CardType cardtypeThrown = CardType::none;

public:
    /// Where the user's played card goes.
    platform::Ref<platform::GameObject> MyCardPlace;
    /// Where a `Krosh` pile for the user is collected.
    platform::Ref<platform::GameObject> MyKroshCollecterPlace;
    bool once = true;
    platform::Ref<platform::Text> remainingcardsText;

private:
    platform::EventSystem* m_Raycaster = nullptr;
    platform::Vec2 m_PointerEventData;
    platform::EventSystem* m_EventSystem = nullptr;
    bool soundone = false;

public:
    /// Tint of the cards that may not be played.
    platform::Color colorhint{0.55f, 0.55f, 0.55f, 1.0f};
    /// Size of the hand's cards against the size they are dealt at (the larger-cards option).
    float handCardScale = 1.0f;
    /// In the user's turn the playable cards also stand out of the row with an outline.
    bool liftPlayable = false;
    /// A tap lifts a playable card (and says what it will do); a second tap on it plays it.
    bool tapToLift = false;
    /// With exactly one playable card the hand plays it by itself, `kOnlyCardSeconds` into the turn.
    bool playOnlyCard = false;
    /// Canvas units a playable card stands out of the row.
    static constexpr float kLift = 34.0f;
    /// The least distance between two cards of a row in device-independent points (a finger
    /// tells them apart), where the screen's size is known.
    static constexpr float kLeastCardGapPoints = 28.0f;
    /// How far the back row of a hand in two rows lies above the front one, in card heights.
    static constexpr float kBackRowRise = 0.5f;
    /// Canvas units the card lifted by a tap stands out of the row.
    static constexpr float kChosenLift = 70.0f;
    /// Game seconds of the turn before the only playable card is played for the user.
    static constexpr double kOnlyCardSeconds = 0.6;
    /// Canvas units the hinted card stands above where it would lie otherwise.
    static constexpr float kHintLift = 34.0f;
    /// Canvas units between the hinted card's right edge and the next card of its row.
    static constexpr float kHintGap = 18.0f;
    /// Canvas units the row keeps from the object it stays clear of.
    static constexpr float kClearMargin = 8.0f;
    /// An object of the table the row never reaches under (the discard heap): where cards of a
    /// row could stand up to it (lifted, larger, a back row), the row ends short of it.
    platform::Ref<platform::GameObject> keepClearOf;

    /// Shows the profile name and takes the hit tester.
    void Start() override;
    /// Turn highlight, card count, the sorting after the deal and, in the user's turn, marking and touch.
    void Update() override;

    void DevideOwnCards();
    void CheckSpadeA();
    /// Marks the playable cards for this turn (follow suit when possible).
    void DecideCardsCanThrow();
    /// Turns a held pointer on a playable card into a play.
    void ThrowCard();
    /// Plays the given card 1 s later.
    platform::Task ThrowSpadeAutomatically(platform::GameObject* card);
    void EnableAllCards();
    void DisbaleAllCards();
    void DisableAllCards();
    /// Puts one card of a `Krosh` pile into the hand.
    void ReceiveKrosh(platform::GameObject* card);

    // The seat as the table sees it.
    [[nodiscard]] CardList& Hand() noexcept override { return OwnCards; }
    [[nodiscard]] const CardList& Hand() const noexcept override { return OwnCards; }
    [[nodiscard]] bool UsersSeat() const noexcept override { return true; }
    void SetMyTurn(bool myTurn) noexcept override { MyTurn = myTurn; }
    [[nodiscard]] platform::Ref<platform::GameObject> KroshPlace() const noexcept override {
        return MyKroshCollecterPlace;
    }
    /// The card joins the hand under `CardholderParent` (the seat without one) as a "card".
    void TakeDealtCard(platform::GameObject& card) override;
    /// `ReceiveKrosh`.
    void TakePileCard(platform::GameObject* card) override { ReceiveKrosh(card); }

    // Queries for drivers.
    /// Plays the hand's card `id` for the user (an online table's server laid it when his time
    /// ran out); false when the hand holds no such card or it is not his turn.
    bool PlayForUser(int id);
    /// Whether a touch on a playable card would be taken now: the user's turn, no cut being
    /// resolved, the match running and not paused, the hit tester ready.
    [[nodiscard]] bool AcceptsTouch() const;
    /// The cards of the hand that may be played this turn (tag "card", not on the pile).
    [[nodiscard]] std::vector<platform::GameObject*> PlayableCards() const;
    /// A canvas point on the visible part of a hand card (later cards of the row overlap it).
    [[nodiscard]] platform::Vec2 TouchPoint(const platform::GameObject& card) const;
    /// Lays the hand out in one row under `CardholderParent`, by suit and strength (in two rows
    /// on a small screen where one would be too tight); runs whenever the number of cards in
    /// the hand or the room for the row changes.
    void LayoutHand();
    /// The card chosen with the keyboard (Left and Right go through the playable cards, Enter or
    /// Space plays it), or null.
    [[nodiscard]] const platform::GameObject* KeySelected() const noexcept { return m_keySelected.get(); }
    /// The card lifted by a tap (tap to lift), or null.
    [[nodiscard]] const platform::GameObject* Chosen() const noexcept { return m_chosen.get(); }
    /// What the lifted card will do when played: "LEAD", "FOLLOW", "KROSH!" or, in the first
    /// trick, "PLAY" for a card of another suit.
    [[nodiscard]] std::string ChosenAction() const;
    /// Marks `card` as the hinted one (null: none): it is lifted and its right-hand neighbours
    /// move aside, so the whole card shows; the row is laid out anew when that changes.
    void SetHinted(platform::GameObject* card);
    [[nodiscard]] const platform::GameObject* Hinted() const noexcept { return m_hinted.get(); }
    /// The highest canvas y a card of the hand reaches while none is lifted by a tap or hinted
    /// (its highest row, a playable card standing out): what a note over the hand keeps above.
    [[nodiscard]] float HighestReach() const;

private:
    [[nodiscard]] std::vector<platform::Ref<platform::GameObject>>* SuitList(CardType type) noexcept;
    void PlayCard(platform::GameObject* card);
    /// Keyboard play in the user's turn: Left and Right choose among the playable cards, left to
    /// right as they lie in the row; Enter or Space plays the chosen one (when no button has the
    /// keyboard's focus).
    void TakeKeys();
    /// Whether the hand's suit lists hold a card of `suit`.
    [[nodiscard]] bool HoldsSuit(CardType suit) const;

    /// Whether a card of the row stands out as playable now.
    [[nodiscard]] bool Lifted(const platform::GameObject& card) const;
    /// Lifts and outlines the playable cards (or lowers them all) when that changed.
    void ShowPlayable();
    /// Tap to lift: a press on a playable card lifts it, a press on the lifted one plays it, a
    /// press anywhere else lowers it again.
    void LiftOrPlay();
    /// Lowers the lifted card when it can no longer be played.
    void DropStaleChoice();
    /// Plays the only playable card once the turn has lasted `kOnlyCardSeconds`.
    void PlayOnlyCardInTime();

    /// The width the row may take and the screen's points per canvas unit; the box of
    /// `keepClearOf` in the hand's own units (empty without one).
    struct Room {
        float width = 0.0f;
        float pointsPerUnit = 0.0f;
        platform::Vec2 clearMin;
        platform::Vec2 clearMax;
        bool operator==(const Room&) const noexcept = default;
    };
    [[nodiscard]] Room RowRoom() const;
    /// The most any card of the row may be lifted by with this hand's settings.
    [[nodiscard]] float MostLift() const noexcept;
    /// How far `card` stands out of its row now.
    [[nodiscard]] float LiftOf(const platform::GameObject& card, bool playableLifted) const;
    /// The left and right ends the row at `rise` may take, in the hand's units.
    [[nodiscard]] std::pair<float, float> RowEnds(float rise, platform::Vec2 cardSize) const;

    std::size_t m_laidOutCount = static_cast<std::size_t>(-1);
    Room m_laidOutRoom;
    platform::Ref<platform::GameObject> m_keySelected;
    platform::Ref<platform::GameObject> m_chosen;
    platform::Ref<platform::GameObject> m_hinted;
    /// Game time at which the turn with one playable card was first seen (negative: none).
    double m_onlyCardSince = -1.0;
    /// The cards standing out of the row as last laid out.
    std::vector<const platform::GameObject*> m_lifted;
    /// The cards of the row as last laid out, left to right.
    std::vector<platform::Ref<platform::GameObject>> m_row;
    platform::Vec2 m_handCardSize;
    float m_spacing = 0.0f;
    /// The cards of the back row (a hand in two rows) and their spacing.
    std::vector<const platform::GameObject*> m_backRow;
    float m_backSpacing = 0.0f;
};
