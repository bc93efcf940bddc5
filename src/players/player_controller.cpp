/*
 * Drives the user's hand frame by frame: cards arrive in OwnCards, are split once into four suit
 * lists, and those lists feed both the marking of legal cards and the layout. In the user's turn
 * Update first retags the cards, then reads taps, the only-card timer and the keys, because the
 * input paths look for the tag "card". Taps, keys, the timer and PlayForUser all end in PlayCard,
 * which closes the turn and hands the card to the table. LayoutHand is the one place that
 * positions cards; it records the count, room and lifted cards it used, and Update compares
 * against these to decide when to lay out again.
 */
#include "players/player_controller.hpp"
#include "players/turn_ring.hpp"

#include "platform/core/input.hpp"
#include "platform/core/tween.hpp"
#include "platform/core/world.hpp"
#include "profile/save_data.hpp"
#include "rules/trick.hpp"
#include "table/hand.hpp"
#include "table/setup_table.hpp"
#include "table/table_match.hpp"

#include <algorithm>
#include <string>

using platform::GameObject;
using platform::Ref;

namespace {

/// Width of the row the hand is laid out in, centred under `CardholderParent`.
constexpr float kHandRowWidth = 1500.0f;
/// Seconds a hand card takes to slide to its place in the row when the hand changes.
constexpr float kReflowSeconds = 0.22f;

// Compares by identity, not by card value. A null object would match an empty reference in the
// list, so callers pass a real card.
bool Contains(const std::vector<Ref<GameObject>>& list, const GameObject* object) {
    return std::any_of(list.begin(), list.end(), [object](const Ref<GameObject>& r) { return r.get() == object; });
}

// The tag decides whether input takes the card; the colour only shows it. A card without an Image
// still gets its tag.
void MarkCard(GameObject& card, const char* tag, platform::Color color) {
    card.tag = tag;
    if (auto* image = card.GetComponent<platform::Image>()) {
        image->color = color;
    }
}

/// The outline ring of a lifted card: a child drawn over the card's edge, made on first use.
void SetOutline(GameObject& card, bool shown) {
    GameObject* ring = card.FindChild("Outline");
    if (ring == nullptr) {
        // Hiding an outline that was never made creates nothing, so cards that are never lifted
        // carry no extra child.
        if (!shown) {
            return;
        }
        ring = card.world().Create("Outline", &card);
        ring->sizeDelta = card.sizeDelta + platform::Vec2{14.0f, 14.0f};
        auto* image = ring->AddComponent<platform::Image>();
        image->sprite = "ui/card_outline";
        image->color = platform::Color::Hex(0xFCC15A);
        // The ring lies over the card, so as a raycast target it would be the front hit and a tap
        // would no longer find the card beneath.
        image->raycastTarget = false;
    }
    // Set on each call because the card may have been resized since the ring was made. A card 200
    // wide gets a ring 214 wide.
    ring->sizeDelta = card.sizeDelta + platform::Vec2{14.0f, 14.0f};
    ring->SetActive(shown);
}

void Mark(const std::vector<Ref<GameObject>>& list, const char* tag, platform::Color color) {
    for (const auto& c : list) {
        if (GameObject* card = c.get()) {
            MarkCard(*card, tag, color);
        }
    }
}

}  // namespace

void playerController::Start() {
    if (MyNAme) {
        MyNAme->text = SaveData::Instance()->userName;
    }
    // The hit test belongs to the world of the table's interface.
    platform::World& ui = CanvasObj ? CanvasObj->world() : world();
    // Both pointers are set together, so the test of m_Raycaster in AcceptsTouch also covers
    // m_EventSystem.
    m_Raycaster = &ui.events();
    m_EventSystem = &ui.events();
}

void playerController::Update() {
    SpinTurnRing(world(), MyShine.get(), MyTurn);
    if (MyTurn) {
        soundone = true;
    }

    if (remainingcardsText) {
        remainingcardsText->text = std::to_string(OwnCards.size());
    }

    setupTable* table = setupTable::Instance();
    // Runs once after the deal, and in this order: CheckSpadeA searches SpadeCards, which
    // DevideOwnCards has just filled. DevideOwnCards appends without clearing, so a second run
    // would enter each card twice.
    if (table != nullptr && table->CardsDistributed && once) {
        DevideOwnCards();
        CheckSpadeA();
        once = false;
    }

    const TableMatch* match = TableMatch::Current();
    // The marks are worked out anew on each frame of the turn, so the input below sees tags that
    // fit the current hand and led suit. During a pause neither marking nor input runs.
    if (MyTurn && (match == nullptr || !match->MatchPaused())) {
        DecideCardsCanThrow();
        if (tapToLift) {
            LiftOrPlay();
        } else {
            ThrowCard();
        }
        PlayOnlyCardInTime();
    }
    // Comes after marking and input, so a card that has lost its tag, or a turn that has just
    // ended, lowers the lifted card in the same frame.
    DropStaleChoice();
    if (AcceptsTouch() && cardsDecided) {
        TakeKeys();
    } else {
        m_keySelected = nullptr;
    }

    // m_laidOutCount starts at the largest size_t, which no hand reaches, so the first Update lays
    // the hand out. Comparing the room as well catches a resized screen or a moved keepClearOf
    // object while the card count stays the same.
    if (OwnCards.size() != m_laidOutCount || RowRoom() != m_laidOutRoom) {
        LayoutHand();
    }
    if (liftPlayable) {
        ShowPlayable();
    }
}

// The tag alone is not enough: between turns EnableAllCards leaves "card" on the sorted cards. The
// chosen card counts as lifted even with liftPlayable off.
bool playerController::Lifted(const GameObject& card) const {
    return (liftPlayable && AcceptsTouch() && cardsDecided && card.CompareTag("card")) || &card == m_chosen.get();
}

void playerController::LiftOrPlay() {
    // Reacts only to the press going down. A held pointer would count as the second tap on the
    // next frame and play the card just lifted.
    if (!platform::Input::GetMouseButtonDown(0) || !AcceptsTouch() || !cardsDecided || m_Raycaster == nullptr) {
        return;
    }
    const std::vector<GameObject*> hits = m_Raycaster->RaycastAll(platform::Input::PointerPosition());
    // Only the front hit counts, so a card partly covered by its neighbour is not picked through
    // it.
    GameObject* front = hits.empty() ? nullptr : hits.front();
    const auto* info = front != nullptr ? front->GetComponent<SingleCardInfo>() : nullptr;
    const bool playable = info != nullptr && !info->active && front->CompareTag("card") && Contains(OwnCards, front);
    world().MarkBusy();
    if (!playable) {
        if (m_chosen) {
            m_chosen = nullptr;
            LayoutHand();
        }
        return;
    }
    if (front == m_chosen.get()) {
        // Cleared before the play, so no later layout treats the card on the pile as the lifted
        // one.
        m_chosen = nullptr;
        PlayCard(front);
        return;
    }
    m_chosen = front;
    LayoutHand();
}

void playerController::DropStaleChoice() {
    GameObject* chosen = m_chosen.get();
    if (chosen == nullptr) {
        return;
    }
    if (AcceptsTouch() && chosen->CompareTag("card") && Contains(OwnCards, chosen)) {
        return;
    }
    m_chosen = nullptr;
    LayoutHand();
}

void playerController::PlayOnlyCardInTime() {
    // With a cut being resolved or the match decided the timer starts over, so the full delay runs
    // again afterwards.
    if (!playOnlyCard || !AcceptsTouch() || !cardsDecided) {
        m_onlyCardSince = -1.0;
        return;
    }
    const std::vector<GameObject*> playable = PlayableCards();
    if (playable.size() != 1) {
        m_onlyCardSince = -1.0;
        return;
    }
    // The turn is shown for a moment first, so the player sees which card goes.
    world().MarkAnimating();
    // The first frame only stores the time. Seen first at 10.0, the card goes on the first frame
    // at or after 10.6.
    if (m_onlyCardSince < 0.0) {
        m_onlyCardSince = world().time();
        return;
    }
    if (world().time() - m_onlyCardSince >= kOnlyCardSeconds) {
        m_onlyCardSince = -1.0;
        m_chosen = nullptr;
        PlayCard(playable.front());
    }
}

// Gives an empty string when no card is lifted or there is no table. Leading is tested first,
// since without a led suit there is nothing to compare the card's suit with.
std::string playerController::ChosenAction() const {
    const GameObject* chosen = m_chosen.get();
    const auto* info = chosen != nullptr ? chosen->GetComponent<SingleCardInfo>() : nullptr;
    const setupTable* table = setupTable::Instance();
    if (info == nullptr || table == nullptr) {
        return {};
    }
    if (table->CurrentPileCards.empty() || table->currentCardType == CardType::none) {
        return "LEAD";
    }
    if (info->Type == table->currentCardType) {
        return "FOLLOW";
    }
    return table->FirstPile ? "PLAY" : "KROSH!";
}

void playerController::ShowPlayable() {
    std::vector<const GameObject*> lifted;
    for (const auto& c : m_row) {
        if (const GameObject* card = c.get(); card != nullptr && Lifted(*card)) {
            lifted.push_back(card);
        }
    }
    // Both lists are in row order, left to right, so a plain comparison finds any card that rose
    // or sank. Without this test the hand would be laid out on every frame.
    if (lifted != m_lifted) {
        LayoutHand();
    }
}

void playerController::DevideOwnCards() {
    for (const auto& c : OwnCards) {
        GameObject* card = c.get();
        const auto* info = card != nullptr ? card->GetComponent<SingleCardInfo>() : nullptr;
        if (info == nullptr) {
            continue;
        }
        if (auto* suit = SuitList(info->Type)) {
            suit->push_back(c);
        }
        // Taken once, from the first card that has a SingleCardInfo. LayoutHand later writes the
        // scaled size back to the cards, so reading it again would scale twice: 200 at 1.25 gives
        // 250, then 312.5.
        if (m_handCardSize.x <= 0.0f) {
            m_handCardSize = card->sizeDelta * handCardScale;
        }
    }
}

// Looks for the opening card in the sorted spades, starts its delayed play and takes it out of the
// hand at once, so it can't be played a second time by touch during the wait.
void playerController::CheckSpadeA() {
    if (const setupTable* table = setupTable::Instance(); table != nullptr && table->ResumedMidMatch) {
        return;  // a continued match: the ace of spades was played long ago
    }
    Spadecheck = true;
    for (const auto& c : SpadeCards) {
        GameObject* card = c.get();
        const auto* info = card != nullptr ? card->GetComponent<SingleCardInfo>() : nullptr;
        if (info == nullptr || !rules::IsOpeningCard(RulesCard(*info))) {
            haveAofSpade = false;
            continue;
        }
        haveAofSpade = true;
        if (setupTable* table = setupTable::Instance()) {
            table->gameStarted = true;
        }
        // A copy is needed: c refers to an element of SpadeCards, which the Erase below removes.
        // The loop must also end here, as its iterators no longer hold.
        const Ref<GameObject> ace = c;
        StartCoroutine(ThrowSpadeAutomatically(ace.get()));
        Erase(OwnCards, ace.get());
        Erase(SpadeCards, ace.get());
        return;
    }
}

// Works in two passes: every sorted card is untagged and tinted, then the legal ones get their tag
// and white back. Legality depends on the led suit and on whether the hand can follow it, so
// HoldsSuit is asked once for the whole hand first.
void playerController::DecideCardsCanThrow() {
    DisbaleAllCards();
    const setupTable* table = setupTable::Instance();
    const CardType led = table != nullptr ? table->currentCardType : CardType::none;
    const bool follow = HoldsSuit(led);
    for (const auto* suit : {&SpadeCards, &ClubCards, &HeartCards, &DiamondCards}) {
        for (const auto& c : *suit) {
            const auto* info = c ? c->GetComponent<SingleCardInfo>() : nullptr;
            if (info != nullptr && rules::IsLegal(RulesCard(*info), led, follow)) {
                MarkCard(*c, "card", platform::Color::White());
            }
        }
    }
    if (follow) {
        cardtypeThrown = led;
    }
    // Lets Lifted, the keys, tap to lift and the only-card timer act on the tags. PlayCard clears
    // it, so they wait for the marking of the next turn.
    cardsDecided = true;
}

bool playerController::HoldsSuit(CardType suit) const {
    std::vector<rules::Card> hand;
    for (const auto* list : {&SpadeCards, &ClubCards, &HeartCards, &DiamondCards}) {
        for (const auto& c : *list) {
            if (const auto* info = c ? c->GetComponent<SingleCardInfo>() : nullptr) {
                hand.push_back(RulesCard(*info));
            }
        }
    }
    return rules::Holds(hand, suit);
}

void playerController::ThrowCard() {
    const TableMatch* match = TableMatch::Current();
    // A quick tap can go down and up between two frames: it counts like a held pointer.
    const bool touched = platform::Input::GetMouseButton(0) || platform::Input::GetMouseButtonDown(0);
    if (!touched || (match != nullptr && match->MatchDecided()) || m_Raycaster == nullptr) {
        return;
    }
    m_PointerEventData = platform::Input::PointerPosition();
    const std::vector<GameObject*> hits = m_Raycaster->RaycastAll(m_PointerEventData);
    if (hits.empty()) {
        return;
    }
    GameObject* front = hits.front();
    if (!front->CompareTag("card") || !MyTurn) {
        return;
    }
    // The active flag is set when a card is played and cleared when it comes back through
    // ReceiveKrosh, so it keeps a card on the pile from being played again.
    auto* info = front->GetComponent<SingleCardInfo>();
    if (info == nullptr || info->active) {
        return;
    }
    // Only a card of the hand can be played: the ace played by itself lies on the pile
    // with its tag and without the played flag.
    if (!Contains(OwnCards, front)) {
        return;
    }
    const setupTable* table = setupTable::Instance();
    if (table == nullptr || table->Krosh || table->CheckingKroshInProgress) {
        return;
    }
    PlayCard(front);
}

// The common end of each play by the user. The table and the card's SingleCardInfo are used
// without a test, so the caller must have made sure of both. The opening ace does not come this
// way.
void playerController::PlayCard(GameObject* card) {
    setupTable* table = setupTable::Instance();
    SetOutline(*card, false);
    auto* info = card->GetComponent<SingleCardInfo>();
    info->active = true;
    // Ends the turn before the table gets the card, so AcceptsTouch already refuses further input
    // while the pile is being updated.
    MyTurn = false;
    Erase(OwnCards, card);
    if (auto* suit = SuitList(info->Type)) {
        Erase(*suit, card);
    }
    // The target place and the card's owner are filled in before the card is added to the pile.
    table->CurrentCardPlace = MyCardPlace;
    info->CardOfPlayer = table->PositionOf(&gameObject());
    table->AddCardToCurrentPile(card);
    // The card has already left OwnCards, so an empty list means it was the last one, and the seat
    // is entered in TempPositionHolders.
    if (OwnCards.empty()) {
        table->TempPositionHolders.emplace_back(&gameObject());
    }
    cardtypeThrown = CardType::none;
    cardsDecided = false;
    // Gives the remaining cards their normal colour back. The played card has left its suit list
    // and is not touched.
    EnableAllCards();
}

// Finds the card by its id alone; the marks, the pause and the lifted card play no part. Cards
// that are not standard are skipped before their id is asked for.
bool playerController::PlayForUser(int id) {
    const setupTable* table = setupTable::Instance();
    if (!MyTurn || table == nullptr || table->Krosh || table->CheckingKroshInProgress) {
        return false;
    }
    for (const auto& c : OwnCards) {
        const auto* info = InfoOf(c.get());
        if (info != nullptr && rules::IsStandard(RulesCard(*info)) && rules::IdOf(RulesCard(*info)) == id) {
            // PlayCard removes the element from OwnCards, so the loop must not go on after it.
            PlayCard(c.get());
            return true;
        }
    }
    return false;
}

platform::Task playerController::ThrowSpadeAutomatically(GameObject* card) {
    // Held as a reference across the wait and tested again afterwards, as is the table, because a
    // second of game time passes in between.
    const Ref<GameObject> ace = card;
    if (setupTable* table = setupTable::Instance()) {
        table->CurrentCardPlace = MyCardPlace;
    }
    co_await platform::WaitForSeconds(1.0f);
    soundone = false;
    if (setupTable* table = setupTable::Instance(); table != nullptr && ace) {
        table->AddCardToCurrentPile(ace.get());
    }
}

void playerController::EnableAllCards() {
    for (const auto* suit : {&SpadeCards, &ClubCards, &HeartCards, &DiamondCards}) {
        Mark(*suit, "card", platform::Color::White());
    }
}

void playerController::DisbaleAllCards() {
    for (const auto* suit : {&SpadeCards, &ClubCards, &HeartCards, &DiamondCards}) {
        Mark(*suit, "Untagged", colorhint);
    }
}

void playerController::DisableAllCards() {
    for (const auto* suit : {&SpadeCards, &ClubCards, &HeartCards, &DiamondCards}) {
        for (const auto& card : *suit) {
            (void)card;
        }
    }
}

// The card goes into OwnCards only. Its suit list is filled later by DevideOwnCards, and until
// then LayoutHand puts it after the sorted cards.
void playerController::TakeDealtCard(GameObject& card) {
    OwnCards.emplace_back(&card);
    card.SetParent(CardholderParent ? CardholderParent.get() : &gameObject(), true);
    card.tag = "card";
}

void playerController::ReceiveKrosh(GameObject* card) {
    if (card == nullptr) {
        return;
    }
    auto* info = card->GetComponent<SingleCardInfo>();
    if (info != nullptr) {
        // PlayCard had set this flag; left on, PlayableCards and both touch paths would pass over
        // the card for good.
        info->active = false;
    }
    OwnCards.emplace_back(card);
    if (auto* suit = info != nullptr ? SuitList(info->Type) : nullptr) {
        suit->emplace_back(card);
    }
    // Must come before LayoutHand, which skips cards whose parent is not CardholderParent.
    if (CardholderParent) {
        card->SetParent(CardholderParent.get(), true);
    }
    if (remainingcardsText) {
        remainingcardsText->text = std::to_string(OwnCards.size());
    }
    LayoutHand();
}

void playerController::TakeKeys() {
    m_EventSystem->ClaimKeys();
    std::vector<GameObject*> playable;
    // Goes through m_row rather than OwnCards, so the arrows follow the cards as they lie on
    // screen, not the order they were received in.
    for (const auto& c : m_row) {
        GameObject* card = c.get();
        if (card != nullptr && card->CompareTag("card") && Contains(OwnCards, card)) {
            playable.push_back(card);
        }
    }
    const auto at = std::find(playable.begin(), playable.end(), m_keySelected.get());
    // The earlier selection has been played or is no longer legal. The iterator stays at the end,
    // and the next arrow starts from an edge of the hand.
    if (at == playable.end()) {
        m_keySelected = nullptr;
    }
    if (playable.empty()) {
        return;
    }
    // With tap to lift, the card chosen by the keys is lifted too, saying what it will do.
    const auto choose = [this](GameObject* card) {
        m_keySelected = card;
        if (tapToLift && m_chosen.get() != card) {
            m_chosen = card;
            LayoutHand();
        }
    };
    const platform::InputState& input = world().input();
    const bool left = input.KeyDown(platform::Key::Left);
    if (left || input.KeyDown(platform::Key::Right)) {
        // The arrows along the hand always come back to the cards.
        m_EventSystem->SetKeyFocus(nullptr);
        const std::size_t n = playable.size();
        // With nothing selected, Left begins at the right end of the hand and Right at the left
        // end.
        if (at == playable.end()) {
            choose(left ? playable.back() : playable.front());
        } else {
            const auto index = static_cast<std::size_t>(at - playable.begin());
            // Wraps round at both ends. Adding n before subtracting keeps the unsigned index from
            // going below zero: with 5 cards, Left from 0 gives (0 + 5 - 1) % 5 = 4, and Right
            // from 4 gives 0.
            choose(playable[left ? (index + n - 1) % n : (index + 1) % n]);
        }
        world().MarkBusy();
        return;
    }
    const bool press = input.enter || input.KeyDown(platform::Key::Space);
    // While a button has the focus, Enter and Space are left to it.
    if (!press || m_EventSystem->KeyFocus() != nullptr) {
        return;
    }
    world().MarkBusy();
    // Enter plays the card chosen by the keys, or the one lifted by a tap.
    GameObject* chosen = m_keySelected ? m_keySelected.get() : m_chosen.get();
    // The lifted card is checked against the playable ones before it is played. If there is no
    // valid choice, the first press only selects the leftmost playable card and a second press
    // plays it.
    if (chosen != nullptr && std::find(playable.begin(), playable.end(), chosen) != playable.end()) {
        m_keySelected = nullptr;
        m_chosen = nullptr;
        PlayCard(chosen);
    } else {
        choose(playable.front());
    }
}

bool playerController::AcceptsTouch() const {
    const setupTable* table = setupTable::Instance();
    const TableMatch* match = TableMatch::Current();
    return MyTurn && m_Raycaster != nullptr && table != nullptr && !table->Krosh && !table->CheckingKroshInProgress &&
           (match == nullptr || (!match->MatchDecided() && !match->MatchPaused()));
}

// Works legality out from OwnCards and the led suit instead of reading tags, so the answer does
// not depend on DecideCardsCanThrow having run in this frame.
std::vector<GameObject*> playerController::PlayableCards() const {
    std::vector<GameObject*> out;
    const setupTable* table = setupTable::Instance();
    const CardType led = table != nullptr ? table->currentCardType : CardType::none;
    std::vector<rules::Card> hand;
    for (const auto& c : OwnCards) {
        if (const auto* info = c ? c->GetComponent<SingleCardInfo>() : nullptr) {
            hand.push_back(RulesCard(*info));
        }
    }
    const bool follow = rules::Holds(hand, led);
    for (const auto& c : OwnCards) {
        GameObject* card = c.get();
        const auto* info = card != nullptr ? card->GetComponent<SingleCardInfo>() : nullptr;
        if (info == nullptr || info->active || !card->ActiveInHierarchy()) {
            continue;
        }
        if (rules::IsLegal(RulesCard(*info), led, follow)) {
            out.push_back(card);
        }
    }
    return out;
}

platform::Vec2 playerController::TouchPoint(const GameObject& card) const {
    // Later cards of the row overlap the right part of a card: its left strip stays visible.
    // A card of the back row shows its upper part above the front row.
    const platform::Vec2 centre = card.Position();
    const platform::Vec2 size{card.sizeDelta.x * card.LossyScale().x, card.sizeDelta.y * card.LossyScale().y};
    const bool back = std::find(m_backRow.begin(), m_backRow.end(), &card) != m_backRow.end();
    const float spacing = back ? m_backSpacing : m_spacing;
    // A card 200 wide with a spacing of 80 shows its left 80, so the point lies 60 left of its
    // centre. A spacing of 0 means no row has been laid out, and the centre is used.
    const float visible = std::min(size.x, spacing > 0.0f ? spacing : size.x);
    // With cards 200 high the back row lies 100 higher and the front row reaches 100 at rest. The
    // back card's point is then at 100 + 60 = 160, above the front cards.
    return platform::Vec2{centre.x - size.x * 0.5f + visible * 0.5f, back ? centre.y + size.y * 0.3f : centre.y};
}

playerController::Room playerController::RowRoom() const {
    const platform::World& w = world();
    const platform::Insets safe = w.SafeArea();
    // The empty box means there is nothing to keep clear of; RowEnds recognises it by its zero
    // width.
    Room room{kHandRowWidth + w.CanvasExtra().x - safe.left - safe.right, w.PointsPerUnit(), {}, {}};
    const GameObject* parent = CardholderParent.get();
    const GameObject* clear = keepClearOf.get();
    if (parent == nullptr || clear == nullptr) {
        return room;
    }
    // The box round the object as it is turned, in the hand's units.
    const platform::Vec2 scale = clear->LossyScale();
    const platform::Vec2 half{clear->sizeDelta.x * scale.x * 0.5f, clear->sizeDelta.y * scale.y * 0.5f};
    // Two corners are enough, as the other two are their mirror images. Half sizes of 60 by 40
    // turned by a quarter give extents of 40 by 60.
    const platform::Vec2 corner1 = platform::Rotate(half, clear->Rotation());
    const platform::Vec2 corner2 = platform::Rotate({half.x, -half.y}, clear->Rotation());
    const platform::Vec2 extent{std::max(std::abs(corner1.x), std::abs(corner2.x)),
                                std::max(std::abs(corner1.y), std::abs(corner2.y))};
    const platform::Vec2 handScale = parent->LossyScale();
    const platform::Vec2 centre = clear->Position() - parent->Position();
    const auto local = [&](platform::Vec2 v) {
        return platform::Vec2{handScale.x != 0.0f ? v.x / handScale.x : v.x,
                              handScale.y != 0.0f ? v.y / handScale.y : v.y};
    };
    room.clearMin = local(centre - extent);
    room.clearMax = local(centre + extent);
    return room;
}

// Depends on the settings alone, not on which card is lifted now, so the row's ends do not shift
// when a card rises. It gives 34 with both options off, 68 with liftPlayable alone and 70 with
// tapToLift.
float playerController::MostLift() const noexcept {
    const float hinted = (liftPlayable ? kLift : 0.0f) + kHintLift;
    return std::max({liftPlayable ? kLift : 0.0f, tapToLift ? kChosenLift : 0.0f, hinted});
}

float playerController::LiftOf(const GameObject& card, bool playableLifted) const {
    float lift = playableLifted ? kLift : 0.0f;
    if (&card == m_hinted.get()) {
        lift += kHintLift;
    }
    if (&card == m_chosen.get()) {
        // The larger lift is taken, not the sum: a playable, hinted and chosen card stands at 70,
        // not at 34 + 34 + 70.
        lift = std::max(lift, kChosenLift);
    }
    return lift;
}

// Reads m_laidOutRoom, so LayoutHand must refresh that before asking for the ends.
std::pair<float, float> playerController::RowEnds(float rise, platform::Vec2 cardSize) const {
    float left = -m_laidOutRoom.width * 0.5f;
    float right = m_laidOutRoom.width * 0.5f;
    const Room& r = m_laidOutRoom;
    if (r.clearMax.x <= r.clearMin.x) {
        return {left, right};
    }
    // A card of this row spans from its bottom at rest to its top lifted as far as it may be.
    const float low = rise - cardSize.y * 0.5f;
    const float high = rise + cardSize.y * 0.5f + MostLift();
    // Cards 200 high in the front row with a lift of 34 span -100 to 134. A box starting at 150
    // leaves the row its full width, as 134 + 8 is below it; a back row 100 higher would reach it
    // and be cut short.
    if (high + kClearMargin <= r.clearMin.y || low - kClearMargin >= r.clearMax.y) {
        return {left, right};
    }
    // The side on which the box's centre lies gives way. In a row from -750 to 750, a box starting
    // at x = 500 moves the right end to 492.
    if ((r.clearMin.x + r.clearMax.x) * 0.5f >= 0.0f) {
        right = std::min(right, r.clearMin.x - kClearMargin);
    } else {
        left = std::max(left, r.clearMax.x + kClearMargin);
    }
    // Leaves at least one card's width, so the spacing worked out from these ends can't turn
    // negative.
    return {left, std::max(right, left + cardSize.x)};
}

float playerController::HighestReach() const {
    const GameObject* parent = CardholderParent.get();
    if (parent == nullptr) {
        return 0.0f;
    }
    // Before the deal has been sorted the card size is unknown and counts as zero.
    const platform::Vec2 size = m_handCardSize.x > 0.0f ? m_handCardSize : platform::Vec2{};
    const float rise = m_backRow.empty() ? 0.0f : size.y * kBackRowRise;
    return parent->Position().y + (rise + size.y * 0.5f + (liftPlayable ? kLift : 0.0f)) * parent->LossyScale().y;
}

void playerController::SetHinted(GameObject* card) {
    if (card == m_hinted.get()) {
        return;
    }
    m_hinted = card;
    LayoutHand();
}

void playerController::LayoutHand() {
    m_laidOutCount = OwnCards.size();
    GameObject* parent = CardholderParent.get();
    if (parent == nullptr) {
        return;
    }
    // Sorted by suit, then from the strongest card down, drawn left to right.
    std::vector<GameObject*> row;
    // Black and red suits alternate here, unlike the order used in the other loops.
    for (const auto* suit : {&SpadeCards, &HeartCards, &ClubCards, &DiamondCards}) {
        std::vector<GameObject*> part;
        for (const auto& c : *suit) {
            if (GameObject* card = c.get(); card != nullptr && card->Parent() == parent && Contains(OwnCards, card)) {
                part.push_back(card);
            }
        }
        // DevideOwnCards and ReceiveKrosh enter only cards with a SingleCardInfo in a suit list,
        // so the comparison reads it without a test.
        std::stable_sort(part.begin(), part.end(), [](const GameObject* a, const GameObject* b) {
            return a->GetComponent<SingleCardInfo>()->power > b->GetComponent<SingleCardInfo>()->power;
        });
        row.insert(row.end(), part.begin(), part.end());
    }
    // Cards not sorted into a suit yet (before the first sort) keep the order received.
    for (const auto& c : OwnCards) {
        if (GameObject* card = c.get(); card != nullptr && card->Parent() == parent &&
                                        std::find(row.begin(), row.end(), card) == row.end()) {
            row.push_back(card);
        }
    }
    if (row.empty()) {
        m_spacing = 0.0f;
        m_row.clear();
        m_backRow.clear();
        return;
    }
    const platform::Vec2 size = m_handCardSize.x > 0.0f ? m_handCardSize : row.front()->sizeDelta;
    m_lifted.clear();
    const std::size_t n = row.size();
    // The row takes the width a wider screen has beside the table. Where the screen is known
    // and one row would put the cards closer than a finger can tell apart, the first half of
    // the hand lies a row higher, behind the second.
    m_laidOutRoom = RowRoom();
    const float backRise = size.y * kBackRowRise;
    const auto width = [&](float rise) {
        const auto [left, right] = RowEnds(rise, size);
        return right - left;
    };
    auto spacingFor = [&](std::size_t count, float room) {
        // Cards are never further apart than 0.9 of their width. In a room of 1500 with cards 200
        // wide, 13 cards get (1500 - 200) / 12 = 108.3, while 5 cards are held at 180.
        return count > 1 ? std::min(size.x * 0.9f, (room - size.x) / static_cast<float>(count - 1)) : size.x;
    };
    const float least = m_laidOutRoom.pointsPerUnit > 0.0f ? kLeastCardGapPoints / m_laidOutRoom.pointsPerUnit : 0.0f;
    // At 0.25 points per unit the least gap is 112. Thirteen cards at 108.3 fall below it, so 7 go
    // to the back row and 6 to the front. An unknown screen size gives a least gap of 0.
    const std::size_t backCount = n > 1 && spacingFor(n, width(0.0f)) < least ? (n + 1) / 2 : 0;
    m_backRow.assign(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(backCount));
    const GameObject* hinted = m_hinted.get();
    // Where each card of a row goes across: the row spaced evenly between its ends, but for the
    // hinted card, which its right-hand neighbour leaves wholly in view.
    std::vector<float> across(n, 0.0f);
    const auto placeRow = [&](std::size_t from, std::size_t count, float rise) {
        const auto [left, right] = RowEnds(rise, size);
        std::size_t hint = count;
        // Stops before the last card of the row, which has no right-hand neighbour to move aside.
        // A hint equal to count stands for none.
        for (std::size_t i = 0; i + 1 < count; ++i) {
            if (row[from + i] == hinted) {
                hint = i;
            }
        }
        const float whole = size.x + kHintGap;
        float spacing = spacingFor(count, right - left);
        // One gap grows to a whole card and the other count - 2 share the rest: for 13 cards 200
        // wide in 1500, 11 gaps of 98.4 and one of 218 make 1300. Two cards have a single gap, and
        // the division would be by zero.
        if (hint < count && count > 2) {
            spacing = std::min(spacing, (right - left - size.x - whole) / static_cast<float>(count - 2));
            // Keeps the other cards from being squeezed below the least gap or a fifth of a card,
            // though never wider apart than without the hint.
            spacing = std::max(spacing, std::min(spacingFor(count, right - left), std::max(least, size.x * 0.2f)));
        }
        const float step = hint < count ? std::max(whole - spacing, 0.0f) : 0.0f;
        const float span = spacing * static_cast<float>(count > 0 ? count - 1 : 0) + step;
        // Centred under the seat where the row fits there, else moved as far as it must go.
        const float middle = std::min(std::max(0.0f, left + (span + size.x) * 0.5f), right - (span + size.x) * 0.5f);
        const float first = middle - span * 0.5f;
        for (std::size_t i = 0; i < count; ++i) {
            across[from + i] = first + spacing * static_cast<float>(i) + (i > hint ? step : 0.0f);
        }
        return spacing;
    };
    m_backSpacing = placeRow(0, backCount, backRise);
    m_spacing = placeRow(backCount, n - backCount, 0.0f);
    platform::TweenSystem& tweens = world().tweens();
    for (std::size_t i = 0; i < n; ++i) {
        GameObject* card = row[i];
        const bool back = i < backCount;
        const float rise = back ? backRise : 0.0f;
        // Done in row order, so each card is drawn over the one to its left and the front row over
        // the back row.
        card->SetAsLastSibling();
        card->sizeDelta = size;
        // Cards already in the row glide to their new places (closing the gap a played card
        // left, making room for picked-up ones) rather than jumping; a slide still running is
        // redirected. A card new to the row (dealt, or taken back from a cut pile, which has
        // flown to the hand already) is put straight in its place, so it can be touched there
        // at once.
        const bool lifted = Lifted(*card);
        if (lifted) {
            m_lifted.push_back(card);
        }
        // Follows the change of sizeDelta above, because the ring takes its size from the card.
        SetOutline(*card, lifted);
        const platform::Vec2 target{across[i], rise + LiftOf(*card, lifted)};
        // A slide still running would otherwise go on moving the card away from the position set
        // below.
        tweens.KillAll(*card);
        if (!Contains(m_row, card)) {
            card->anchoredPosition = target;
            card->localRotation = 0.0f;
        } else if (card->anchoredPosition != target) {
            tweens.AnchorPos(*card, target, kReflowSeconds).SetEase(platform::Ease::OutCubic);
        }
    }
    // Replaced only after the loop, which needs the previous row to tell new cards from those
    // already lying there.
    m_row.assign(row.begin(), row.end());
}

std::vector<Ref<GameObject>>* playerController::SuitList(CardType type) noexcept { return SuitListOf(*this, type); }
