/*
 * Plays one computer seat. After the deal Update sorts the hand into suit lists and lets the
 * opening card go out by itself; on later turns it obtains a card from RemoteCard, from the seat's
 * observation or by a random draw, then invokes ThrowCard, which starts the coroutine that lays
 * it. OwnCards and the four suit lists hold the same cards and must change together, while
 * cardShouldThrow carries the choice from one step to the next. A threaded Hard choice is the
 * exception: it stays in m_choice and leaves the hand only in ThrowCard.
 */
#include "players/opponent_ai.hpp"
#include "players/turn_ring.hpp"

#include "bots/decide.hpp"
#include "bots/decision_times.hpp"
#include "bots/rng.hpp"
#include "platform/services/log.hpp"
#include "platform/services/random.hpp"
#include "platform/core/threads.hpp"
#include "platform/core/world.hpp"
#include "players/hint_advisor.hpp"
#include "players/table_knowledge.hpp"
#include "rules/trick.hpp"
#include "state/opponent_level.hpp"
#include "table/hand.hpp"
#include "table/setup_table.hpp"
#include "table/table_match.hpp"

#include <algorithm>
#include <string>
#include <system_error>

using platform::GameObject;
using platform::Ref;

namespace {

/// A uniform index into a list of `count` entries (`count` > 0).
std::size_t RandomIndex(std::size_t count) {
    return static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(count)));
}

}  // namespace

void OpponentAI::Start() {
    Level = OpponentLevel::ToBots(OpponentLevel::Current());
    if (RandomNames.empty()) {
        return;
    }
    Currentname = RandomNames[RandomIndex(RandomNames.size())];
    if (myname) {
        myname->text = Currentname;
    }
}

void OpponentAI::Update() {
    SpinTurnRing(world(), MyShine.get(), cardthroughPending);

    setupTable* table = setupTable::Instance();
    if (table == nullptr) {
        return;
    }
    if (table->CardsDistributed && once) {
        // Sorting must come first, because CheckSpadeA searches only SpadeCards. Clearing `once`
        // keeps both from running again in later frames.
        DevideOwnCards();
        CheckSpadeA();
        once = false;
    }

    const TableMatch* match = TableMatch::Current();
    const bool matchOver = match != nullptr && match->MatchDecided();
    if (MyTurn && !matchOver && !table->Krosh && !table->CheckingKroshInProgress) {
        if (OwnCards.empty()) {
            // Nothing to play; the table never gives an empty hand the turn.
            MyTurn = false;
            return;
        }
        if (RemoteCard) {
            // The card comes when it is known; the table's pauses were played where it was chosen.
            const int id = RemoteCard();
            // With no usable id yet, MyTurn stays set, so the question is put again in the next
            // frame.
            if (id < 0 || !TakeFromHand(id)) {
                return;
            }
            MyTurn = false;
            cardthroughPending = true;
            // Without the usual 2 s delay, only the 1 s wait in ThrowCardAction remains.
            Invoke("ThrowCard", 0.0f);
            return;
        }
        // A failed choice by observation falls back to the random draw. For a threaded Hard
        // search, true means only that the search has started, so cardShouldThrow may still hold
        // the previous card.
        if (Level == bots::Level::Easy || !ChooseByObservation()) {
            const bots::DecisionTimer timer(bots::Level::Easy);
            DecideCardShouldThrow();
        }
        // Ending the turn here stops the next frame from choosing a second card while this one is
        // on its way. The 2 s here and the 1 s in ThrowCardAction add up to 3 s.
        MyTurn = false;
        cardthroughPending = true;
        Invoke("ThrowCard", 2.0f);
    }
}

void OpponentAI::TradeCard(GameObject* out, GameObject* in) {
    if (out == nullptr || in == nullptr) {
        return;
    }
    // `out` leaves both the hand and its suit list, and `in` enters both below. The hand's size
    // stays the same if `out` was in it, so the count shown needs no update.
    TakeFromHand(out);
    OwnCards.emplace_back(in);
    if (auto* info = in->GetComponent<SingleCardInfo>()) {
        if (auto* suit = SuitList(info->Type)) {
            suit->emplace_back(in);
        }
        if (const setupTable* table = setupTable::Instance()) {
            info->CardOfPlayer = table->PositionOf(&gameObject());
        }
    }
    if (auto* image = in->GetComponent<platform::Image>()) {
        image->SetShown(false);
    }
    in->SetParent(&gameObject(), true);
    in->SetPosition(gameObject().Position());
}

// Appends to the suit lists without emptying them first, so a second run on the same hand would
// enter each card twice. Walking OwnCards from front to back gives every suit list the hand's
// order.
void OpponentAI::DevideOwnCards() {
    for (const auto& c : OwnCards) {
        if (const auto* info = InfoOf(c.get())) {
            if (auto* suit = SuitList(info->Type)) {
                suit->push_back(c);
            }
        }
    }
    UpdateCount();
}

void OpponentAI::CheckSpadeA() {
    if (const setupTable* table = setupTable::Instance(); table != nullptr && table->ResumedMidMatch) {
        return;  // a continued match: the ace of spades was played long ago
    }
    for (const auto& c : SpadeCards) {
        const auto* info = InfoOf(c.get());
        if (info == nullptr || !rules::IsOpeningCard(RulesCard(*info))) {
            haveAofSpade = false;
            continue;
        }
        haveAofSpade = true;
        // The Ref is copied before the erasures because `c` refers to an element of SpadeCards.
        // The return below leaves the loop before it could step on through the changed list.
        cardShouldThrow = c;
        Erase(SpadeCards, cardShouldThrow.get());
        Erase(OwnCards, cardShouldThrow.get());
        if (setupTable* table = setupTable::Instance()) {
            table->gameStarted = true;
        }
        // The opening card skips ThrowCard and its 2 s delay, so it lands after the coroutine's 1
        // s alone.
        StartCoroutine(ThrowCardAction());
        return;
    }
}

// Draws from the legal cards and, if the draw falls in the suit of MyRecentKroshCard, draws once
// more outside it. With three hearts and two clubs all legal and hearts to be avoided, a drawn
// heart goes back and one of the two clubs is taken instead.
void OpponentAI::DecideCardShouldThrow() {
    const setupTable* table = setupTable::Instance();
    if (table == nullptr || table->Krosh || table->CheckingKroshInProgress || OwnCards.empty()) {
        return;
    }
    // The rules decide which cards may be played (follow suit when you can); the choice among
    // them is a uniform draw. Within a suit the hand's order is its suit list's order, so this is
    // the draw `ChooseCardFromSpade` ... or `ChooseRandomCard` would make.
    const CardType led = table->currentCardType;
    const std::vector<Ref<GameObject>> legal = LegalCards(led);
    if (legal.empty()) {
        return;
    }
    cardShouldThrow = legal[RandomIndex(legal.size())];
    TakeFromHand(cardShouldThrow.get());

    const SingleCardInfo* avoid = MyRecentKroshCard.get();
    const SingleCardInfo* chosen = InfoOf(cardShouldThrow.get());
    if (avoid == nullptr || chosen == nullptr) {
        return;
    }
    const CardType cutSuit = avoid->Type;
    if (chosen->Type != cutSuit) {
        // The avoidance lasts for one choice, whether or not it changed the outcome.
        MyRecentKroshCard = nullptr;
        return;
    }
    // Same suit as the cut: choose again among what the rules allow outside that suit. Drawing
    // uniformly from those cards is the same as drawing again until another suit comes up, and
    // it ends when there is none (then the first choice stands).
    const Ref<GameObject> putBack = cardShouldThrow;
    // The card must be back in the hand before LegalCards runs again. If hearts are led and the
    // only heart was drawn, a hand without it would seem unable to follow, and other suits would
    // wrongly count as legal.
    OwnCards.push_back(putBack);
    if (auto* suit = SuitList(chosen->Type)) {
        suit->push_back(putBack);
    }
    std::vector<Ref<GameObject>> others;
    for (const auto& c : LegalCards(led)) {
        if (const auto* info = InfoOf(c.get()); info != nullptr && info->Type != cutSuit) {
            others.push_back(c);
        }
    }
    MyRecentKroshCard = nullptr;
    if (others.empty()) {
        TakeFromHand(putBack.get());
        return;
    }
    cardShouldThrow = others[RandomIndex(others.size())];
    TakeFromHand(cardShouldThrow.get());
}

// Needs two passes: whether the led suit must be followed depends on the whole hand, so that is
// settled before any single card is judged.
std::vector<Ref<GameObject>> OpponentAI::LegalCards(CardType led) const {
    std::vector<rules::Card> hand;
    hand.reserve(OwnCards.size());
    for (const auto& c : OwnCards) {
        if (const auto* info = InfoOf(c.get())) {
            hand.push_back(RulesCard(*info));
        }
    }
    const bool follow = rules::Holds(hand, led);
    std::vector<Ref<GameObject>> legal;
    for (const auto& c : OwnCards) {
        if (const auto* info = InfoOf(c.get()); info != nullptr && rules::IsLegal(RulesCard(*info), led, follow)) {
            legal.push_back(c);
        }
    }
    return legal;
}

void OpponentAI::TakeFromHand(GameObject* card) {
    // The suit list is found through the card's own type; a card without card info is removed from
    // OwnCards only.
    if (const auto* info = InfoOf(card)) {
        if (auto* suit = SuitList(info->Type)) {
            Erase(*suit, card);
        }
    }
    DeleteCardFromOwnCards(card);
}

void OpponentAI::ChooseFrom(std::vector<Ref<GameObject>>& suit) {
    if (suit.empty()) {
        ChooseRandomCard();
        return;
    }
    const std::size_t index = RandomIndex(suit.size());
    cardShouldThrow = suit[index];
    // Only the suit list loses the card here. It stays in OwnCards until DeleteCardFromOwnCards is
    // called, whereas the fallback to ChooseRandomCard takes it out of both.
    suit.erase(suit.begin() + static_cast<std::ptrdiff_t>(index));
}

void OpponentAI::ChooseCardFromSpade() { ChooseFrom(SpadeCards); }
void OpponentAI::ChooseCardFromClub() { ChooseFrom(ClubCards); }
void OpponentAI::ChooseCardFromDiamond() { ChooseFrom(DiamondCards); }
void OpponentAI::ChooseCardFromHeart() { ChooseFrom(HeartCards); }

void OpponentAI::ChooseRandomCard() {
    if (OwnCards.empty()) {
        return;
    }
    cardShouldThrow = OwnCards[RandomIndex(OwnCards.size())];
    if (const auto* info = InfoOf(cardShouldThrow.get())) {
        if (auto* suit = SuitList(info->Type)) {
            Erase(*suit, cardShouldThrow.get());
        }
    }
    Erase(OwnCards, cardShouldThrow.get());
}

void OpponentAI::DeleteCardFromOwnCards(GameObject* card) { Erase(OwnCards, card); }

// Returns true once a card is taken or a search is under way, and false when the caller has to
// choose by other means: no table, no knowledge, not this seat's turn, or a chosen card that is
// not in the hand.
bool OpponentAI::ChooseByObservation() {
    const setupTable* table = setupTable::Instance();
    const TableKnowledge* knowledge = TableKnowledge::Instance();
    if (table == nullptr || knowledge == nullptr) {
        return false;
    }
    const int seat = table->SeatOf(&gameObject());
    const auto observation = knowledge->Observe(seat);
    if (!observation || observation->toPlay != seat) {
        return false;
    }
    // The seed comes from what this seat sees, so a decision is a function of its observation.
    const std::uint64_t seed = ObservationSeed(*observation);
    if (Level == bots::Level::Hard && platform::ThreadsAvailable()) {
        // The search runs beside the frames; the card is due 2 s later, long after it is done.
        try {
            // The worker gets a copy of the observation and shares ownership of the belief, so it
            // reads no member of this object while the frames go on changing it.
            m_choice = std::async(std::launch::async, [o = *observation, seed, belief = m_belief] {
                return static_cast<int>(bots::Decide(bots::Level::Hard, o, seed, belief.get()));
            });
            return true;
        } catch (const std::system_error&) {
            platform::Log::Warning("no thread for the computer player's search; it searches in the frame");
        }
    }
    // Reached by Medium, and by Hard when no thread can be used; the decision then runs within
    // this frame.
    return TakeFromHand(bots::Decide(Level, *observation, seed, m_belief.get()));
}

bool OpponentAI::TakeFromHand(int id) {
    for (const auto& c : OwnCards) {
        const auto* info = InfoOf(c.get());
        if (info != nullptr && rules::IsStandard(RulesCard(*info)) && rules::IdOf(RulesCard(*info)) == id) {
            cardShouldThrow = c;
            if (auto* suit = SuitList(info->Type)) {
                Erase(*suit, c.get());
            }
            // OwnCards is erased last and through cardShouldThrow, because `c` is a reference into
            // that very list.
            Erase(OwnCards, cardShouldThrow.get());
            return true;
        }
    }
    platform::Log::Warning("the computer player chose a card it does not hold; it plays at random");
    return false;
}

void OpponentAI::ThrowCard() {
    if (m_choice.valid()) {
        // get() waits if the search is still running, and it empties m_choice, so a later throw
        // cannot take the same result twice. For a card chosen without a thread the future is not
        // valid, and the card is already out of the hand.
        const int id = m_choice.get();
        if (!TakeFromHand(id)) {
            DecideCardShouldThrow();
        }
    }
    StartCoroutine(ThrowCardAction());
}

platform::Task OpponentAI::ThrowCardAction() {
    if (setupTable* table = setupTable::Instance()) {
        table->CurrentCardPlace = mycardPlace;
    }
    co_await platform::WaitForSeconds(1.0f);
    // Cleared before the checks below, so the turn ring does not keep spinning if there is no
    // table or card left to play.
    cardthroughPending = false;
    UpdateCount();
    // The table and the card are looked up after the wait, since either may have gone during that
    // second.
    setupTable* table = setupTable::Instance();
    GameObject* card = cardShouldThrow.get();
    if (table == nullptr || card == nullptr) {
        co_return;
    }
    if (auto* info = card->GetComponent<SingleCardInfo>()) {
        info->CardOfPlayer = table->PositionOf(&gameObject());
    }
    table->AddCardToCurrentPile(card);
    // The hand was reduced when the card was chosen, so an empty list here means that the card
    // just laid was the last one.
    if (OwnCards.empty()) {
        table->TempPositionHolders.emplace_back(&gameObject());
    }
}

void OpponentAI::TakeDealtCard(GameObject& card) {
    // Only OwnCards is filled during the deal; DevideOwnCards builds the suit lists once all cards
    // are out.
    OwnCards.emplace_back(&card);
    card.SetParent(&gameObject(), true);
}

void OpponentAI::TakePileCard(GameObject* card) {
    oneTime = false;
    ReceiveKroshCard(card);
}

void OpponentAI::ReceiveKroshCard(GameObject* card) {
    if (!oneTime) {
        oneTime = true;
        GameObject* own = cardShouldThrow.get();
        // Remembers this player's own last card, not the one received, and does so even when
        // `card` is null. DecideCardShouldThrow reads its suit for the next choice.
        MyRecentKroshCard = own != nullptr ? own->GetComponent<SingleCardInfo>() : nullptr;
    }
    if (card == nullptr) {
        return;
    }
    OwnCards.emplace_back(card);
    if (const auto* info = InfoOf(card)) {
        if (auto* suit = SuitList(info->Type)) {
            // Sorting after the deal is over by now, so a picked-up card has to enter its suit
            // list here.
            suit->emplace_back(card);
        }
    }
    UpdateCount();
}

std::span<const platform::NamedMethod> OpponentAI::NamedMethods() const {
    // The string must match the one given to Invoke in Update. The array is static because the
    // returned span only points to it.
    static const platform::NamedMethod methods[] = {platform::Method<&OpponentAI::ThrowCard>("ThrowCard")};
    return methods;
}

std::vector<Ref<GameObject>>* OpponentAI::SuitList(CardType type) noexcept { return SuitListOf(*this, type); }

void OpponentAI::UpdateCount() {
    if (RemainingcardsText) {
        RemainingcardsText->text = std::to_string(OwnCards.size());
    }
}
