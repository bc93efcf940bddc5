/*
 * Drives a card table from the deal, or a resumed match, through its tricks to the players going
 * out. Start leads to DistributeCards or ResumeMatch; after that, played cards come in through
 * AddCardToCurrentPile, which starts a cut check, the packing of a full trick or the next turn.
 * Both ways a trick ends clear the pile, pass the lead on and run checkTempPositionHolder. The
 * steps are overlapping coroutines, kept apart by Krosh and CheckingKroshInProgress. Two indices
 * must not be mixed: a seat indexes AllPayers and stays fixed, while a position indexes
 * CurrentPlayersInGame and shifts when a player leaves.
 */
#include "table/setup_table.hpp"

#include "platform/services/log.hpp"
#include "platform/services/random.hpp"
#include "platform/core/tween.hpp"
#include "platform/core/world.hpp"
#include "rules/trick.hpp"
#include "state/game_manager.hpp"
#include "state/match_save.hpp"
#include "shell/sound/orvex_sound_controller.hpp"
#include "table/hand.hpp"
#include "table/table_match.hpp"
#include "table/table_seat.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <utility>

using platform::GameObject;
using platform::Ref;
using platform::Task;
using platform::WaitForSeconds;

platform::Ref<setupTable> setupTable::instance;

namespace {

// Lives at file level, so it outlasts a single table: a listener stays registered until it is
// removed, which SeatPlaceView does in OnDestroy.
TableEventsFanout g_events;

/// The deal `ArrangeNextDeal` set for the next table.
std::optional<std::vector<std::vector<rules::CardId>>> g_arranged;

/// Where the table's events go: nowhere when nobody listens.
TableEvents* Events() noexcept { return g_events.Heard() ? &g_events : nullptr; }

constexpr int kDeckSize = rules::kDeckSize;
constexpr platform::Vec2 kOnSpot{0.0f, 0.0f};
constexpr platform::Vec2 kPileCardSize{120.0f, 160.0f};

/// The player on a seat object, or null.
TableSeat* SeatAt(const GameObject* seat) noexcept { return seat != nullptr ? seat->GetComponent<TableSeat>() : nullptr; }

CardList* HandOf(const GameObject* seat) noexcept {
    TableSeat* player = SeatAt(seat);
    return player != nullptr ? &player->Hand() : nullptr;
}

// Keeps the order of the objects but drops those without a card record, so the result can be
// shorter than the input. The pointers refer to the cards' own components, not to copies.
std::vector<const SingleCardInfo*> Infos(const std::vector<Ref<GameObject>>& objects) {
    std::vector<const SingleCardInfo*> out;
    out.reserve(objects.size());
    for (const auto& o : objects) {
        if (const auto* info = InfoOf(o.get())) {
            out.push_back(info);
        }
    }
    return out;
}

}  // namespace

setupTable* setupTable::Instance() {
    // The search is repeated whenever the reference is empty, and is left out when no world
    // exists, so callers have to expect null.
    if (!instance && platform::World::Exists()) {
        instance = platform::World::Current().FindObjectOfType<setupTable>();
    }
    return instance.get();
}

// The recorder is a single slot beside the list of listeners: a second call replaces the first
// sink, and null empties the slot.
void setupTable::SetEventSink(TableEvents* sink) noexcept { g_events.recorder = sink; }

void setupTable::AddEventListener(TableEvents* listener) { g_events.Add(listener); }

void setupTable::RemoveEventListener(TableEvents* listener) noexcept { g_events.Remove(listener); }

TableEvents* setupTable::EventSink() noexcept { return g_events.recorder; }

// The outer index is the seat. The next DistributeCards uses the arrangement up, whether it fits
// the table or not.
void setupTable::ArrangeNextDeal(std::vector<std::vector<rules::CardId>> hands) { g_arranged = std::move(hands); }

void setupTable::Start() {
    if (!TableSkins.empty()) {
        // A skin is drawn in either case; a saved match that is past its deal then puts its own in
        // place if that index is below the number of skins. The extra draw does not disturb the
        // resumed match, because ResumeMatch sets the random state from the save afterwards.
        int a = platform::Random::Range(0, static_cast<int>(TableSkins.size()));
        if (const MatchSave* resume = PendingMatch::Get();
            resume != nullptr && !resume->dealing && resume->skin < static_cast<int>(TableSkins.size())) {
            a = resume->skin;
        }
        SkinIndex = a;
        const auto index = static_cast<std::size_t>(a);
        if (Table) {
            Table->sprite = TableSkins[index];
        }
        if (Bg && index < bgSkins.size()) {
            Bg->sprite = bgSkins[index];
        }
    }

    switch (GameManager::Instance()->Gameplayers) {
        case GamePlayers::three:
            playersAmount = 3;
            platform::Log::Info("three");
            break;
        case GamePlayers::Four:
            playersAmount = 4;
            platform::Log::Info("Four");
            break;
        case GamePlayers::Five:
            playersAmount = 5;
            platform::Log::Info("Five");
            break;
        // Neither value sets a size, so playersAmount keeps what it held before Start.
        case GamePlayers::none:
        case GamePlayers::six:
            break;
    }

    PlayersInGame = playersAmount;
    // A scene without a table size deals nothing rather than dividing by zero.
    NumberOfCardsEachPlayer = playersAmount > 0 ? kDeckSize / playersAmount : 0;
    TurnOffRemaingPlayers(playersAmount);
    // The pending match is only looked at here; ResumeMatch takes it out a frame later and decides
    // whether it fits.
    if (PendingMatch::Get() != nullptr) {
        StartCoroutine(ResumeMatch());
    } else {
        StartCoroutine(NullCardsDistribution());
    }
}

void setupTable::TurnOffRemaingPlayers(int i) {
    for (std::size_t s = 0; s < AllPayers.size(); ++s) {
        // Seats from index i upward are switched off: with 3 players and 5 seats, these are seats
        // 3 and 4. Comparing as signed numbers makes a negative count switch off every seat
        // instead of wrapping to a huge value.
        if (static_cast<long long>(s) >= static_cast<long long>(i)) {
            if (GameObject* seat = AllPayers[s].get()) {
                seat->SetActive(false);
            }
        }
    }
}

// Only a show: face-down backs fly to the seats in turn while no real card changes hands. The real
// deal follows in DistributeCards, which also runs when there are no seats to fly to.
Task setupTable::NullCardsDistribution() {
    co_await WaitForSeconds(1.0f);
    const int seats = std::min(playersAmount, static_cast<int>(AllPayers.size()));
    if (seats > 0) {
        int seat = 0;
        for (std::size_t j = 0; j < static_cast<std::size_t>(kDeckSize); ++j) {
            GameObject* target = AllPayers[static_cast<std::size_t>(seat)].get();
            GameObject* card = j < Nullcards.size() ? Nullcards[j].get() : nullptr;
            if (card != nullptr && target != nullptr) {
                card->SetParent(target, true);
                world().tweens().AnchorPos(*card, kOnSpot, 0.2f);
                // The back is destroyed 0.05 s after its 0.2 s flight ends, so it is seen to
                // arrive.
                world().Destroy(card, 0.25f);
            }
            // The wait stands outside the check for a card, so the show takes the same time when
            // backs are missing.
            co_await WaitForSeconds(0.1f);
            if (++seat >= seats) {
                seat = 0;
                const GameObject* first = AllPayers[0].get();
                platform::Log::Info(IsUser(first) ? " car given to Player" : " car given to AI");
            }
        }
    }
    DistributeCards();
}

void setupTable::GiveCard(GameObject* seat, GameObject* card) {
    if (seat == nullptr || card == nullptr) {
        return;
    }
    if (TableSeat* player = SeatAt(seat)) {
        player->TakeDealtCard(*card);
    }
}

// Stamps each dealt card with its owner's position, so CurrentPlayersInGame has to be filled
// first. Position and seat can differ on a resume: if seat 1 has finished, the cards of seat 2 get
// position 1. Cards of the other players are hidden and moved onto their seat;
// AddCardToCurrentPile shows them again when they are played.
void setupTable::SettleHands(int seats) {
    for (int i = 0; i < seats; ++i) {
        GameObject* seat = AllPayers[static_cast<std::size_t>(i)].get();
        if (seat == nullptr) {
            continue;
        }
        const bool human = IsUser(seat);
        const int position = PositionOf(seat);
        if (auto* hand = HandOf(seat)) {
            for (const auto& c : *hand) {
                GameObject* card = c.get();
                if (card == nullptr) {
                    continue;
                }
                if (auto* info = card->GetComponent<SingleCardInfo>()) {
                    info->CardOfPlayer = position;
                }
                if (!human) {
                    if (auto* image = card->GetComponent<platform::Image>()) {
                        image->SetShown(false);
                    }
                    card->SetPosition(seat->Position());
                }
            }
        }
    }
}

// Hands out the real cards, arranged or random, then settles the hands and reports the deal.
// Players are listed in seat order, so right after a deal position and seat are the same number.
void setupTable::DistributeCards() {
    // A match cut off before its deal is dealt from the draws it kept; a new one keeps its draws
    // before the first card is drawn.
    if (m_redeal && (m_redeal->random[0] | m_redeal->random[1] | m_redeal->random[2] | m_redeal->random[3]) != 0) {
        platform::Random::SetState(m_redeal->random);
        PendingMatch::RestoreUserPlayerStream(*m_redeal);
    } else {
        MatchSaveFile::KeepDealingDraws();
    }
    m_redeal.reset();
    const int seats = std::min(playersAmount, static_cast<int>(AllPayers.size()));
    // The exchange empties the stored arrangement at once, so it cannot be dealt a second time at
    // a later table.
    std::optional<std::vector<std::vector<rules::CardId>>> arranged = std::exchange(g_arranged, std::nullopt);
    if (arranged && arranged->size() != static_cast<std::size_t>(seats)) {
        platform::Log::Warning("setupTable: the arranged deal does not fit the table; a random deal is played");
        arranged.reset();
    }
    for (int i = 0; i < seats; ++i) {
        GameObject* seat = AllPayers[static_cast<std::size_t>(i)].get();
        CurrentPlayersInGame.emplace_back(seat);
        if (arranged) {
            for (const rules::CardId id : (*arranged)[static_cast<std::size_t>(i)]) {
                // A matched card leaves the deck list, so an id named twice is not found again
                // through the same object. An id without a match is passed over, and that hand
                // ends up smaller.
                const auto it = std::find_if(cards.begin(), cards.end(), [id](const Ref<GameObject>& c) {
                    const auto* info = InfoOf(c.get());
                    return info != nullptr && rules::IsStandard(RulesCard(*info)) && rules::IdOf(RulesCard(*info)) == id;
                });
                if (it != cards.end()) {
                    GiveCard(seat, it->get());
                    cards.erase(it);
                }
            }
            continue;
        }
        // Drawing without replacement: the picked card is erased, and the next draw ranges over
        // one card fewer. The order of these draws decides the deal, so an extra draw in between
        // would change what a kept random state reproduces.
        for (int n = 0; n < NumberOfCardsEachPlayer && !cards.empty(); ++n) {
            const int k = platform::Random::Range(0, static_cast<int>(cards.size()));
            const auto index = static_cast<std::size_t>(k);
            GiveCard(seat, cards[index].get());
            cards.erase(cards.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
    // The division can leave a remainder, which goes round from seat 0. With 52 cards and 5 seats,
    // for example, each would get 10 and the last 2 would go to seats 0 and 1. An arranged deal
    // gives out no leftovers.
    if (seats > 0 && !arranged) {
        for (std::size_t r = 0; r < cards.size(); ++r) {
            GiveCard(AllPayers[r % static_cast<std::size_t>(seats)].get(), cards[r].get());
        }
    }
    cards.clear();
    SettleHands(seats);

    CardsDistributed = true;
    if (PilesPackedCards) {
        PilesPackedCards->SetActive(true);
    }

    if (TableEvents* sink = Events()) {
        // Sized by all seats rather than by players, so the index is the seat and a seat that is
        // not playing reports an empty hand.
        std::vector<std::vector<const SingleCardInfo*>> hands(AllPayers.size());
        for (int i = 0; i < seats; ++i) {
            if (auto* hand = HandOf(AllPayers[static_cast<std::size_t>(i)].get())) {
                hands[static_cast<std::size_t>(i)] = Infos(*hand);
            }
        }
        sink->OnDeal(hands);
    }
}

void setupTable::CardThrowSound() {
    if (GameManager::Instance()->IsSFXControllerAvailable()) {
        Orvex_SoundController::Instance()->PlaySingleSFX(SoundType::ButtonPressed);
    }
}

// Puts a played card on the pile and decides how the trick goes on. The led suit has to be fixed
// before the highest card is compared, and the first card has to reset both leaders before that,
// or cards of the previous trick would still compete.
void setupTable::AddCardToCurrentPile(GameObject* obj) {
    if (obj == nullptr) {
        platform::Log::Warning("setupTable: a missing card was put on the pile");
        return;
    }
    if (TableMatch* match = TableMatch::Current()) {
        match->CardThrowSound();
    }
    if (auto* image = obj->GetComponent<platform::Image>()) {
        image->SetShown(true);
    }
    obj->sizeDelta = kPileCardSize;

    CurrentPileCards.emplace_back(obj);
    LastCard = obj;
    setPileCardType();

    if (TableEvents* sink = Events()) {
        if (const auto* info = InfoOf(obj)) {
            // The card carries a position, but listeners are told a seat: at four seats with seat
            // 1 gone, position 1 is seat 2. A position that names nobody is reported as seat -1.
            const int position = info->CardOfPlayer;
            int seat = -1;
            if (position >= 0 && static_cast<std::size_t>(position) < CurrentPlayersInGame.size()) {
                seat = SeatOf(CurrentPlayersInGame[static_cast<std::size_t>(position)].get());
            }
            sink->OnPlay(seat, *info);
        }
    }

    if (GameObject* place = CurrentCardPlace.get()) {
        obj->SetParent(place, true);
    }
    world().tweens().LocalRotateZ(*obj, 180.0f, 0.5f);
    world().tweens().AnchorPos(*obj, kOnSpot, 0.5f);

    if (CurrentPileCards.size() == 1) {
        TempLargestCard = obj;
        TempSecondLargestCard = obj;
        Krosh = false;
    }

    StartCoroutine(CheckIsItKrosh());
    CheckUpdateForLargestCard();

    if (Krosh) {
        return;
    }
    // A cutting card can also be the one that fills the trick. Packing is then started here all
    // the same, but the cut check a frame later raises the flags, and packing gives up after its
    // 1.5 s wait.
    if (rules::IsComplete(CurrentPileCards.size(), CurrentPlayersInGame.size())) {
        StartCoroutine(packThePileToNullPiles());
    } else if (!Krosh && !CheckingKroshInProgress) {
        StartCoroutine(CheckNextTurn());
    }
}

void setupTable::setPileCardType() {
    // Only the first card of a trick sets the led suit; later cards leave it alone, so it holds
    // until the trick is cleared.
    if (CurrentPileCards.size() != 1) {
        return;
    }
    if (const auto* info = InfoOf(CurrentPileCards.front().get())) {
        currentCardType = info->Type;
        currentCardName = info->Name;
    }
}

// Only cards of the led suit compete. The card overtaken last becomes the second: when 9, J and Q
// of that suit each overtake the one before, Q is the largest and J the second. The second serves
// as the fallback for the lead if the winner has gone out.
void setupTable::CheckUpdateForLargestCard() {
    const auto* last = InfoOf(LastCard.get());
    if (last == nullptr || last->Type != currentCardType) {
        return;
    }
    const auto* largest = InfoOf(TempLargestCard.get());
    if (largest == nullptr || rules::Overtakes(RulesCard(*last), RulesCard(*largest), currentCardType)) {
        TempSecondLargestCard = largest != nullptr ? TempLargestCard : LastCard;
        TempLargestCard = LastCard;
    }
}

Task setupTable::CheckNextTurn() {
    // CheckIsItKrosh was started just before and needs only a frame, so after 0.2 s its flags are
    // up. On a cut the turns are taken away instead of passed on.
    co_await WaitForSeconds(0.2f);
    if (Krosh || CheckingKroshInProgress) {
        OffAllTheTurns();
        co_return;
    }
    const auto* last = InfoOf(LastCard.get());
    if (last == nullptr || CurrentPlayersInGame.empty()) {
        co_return;
    }
    const int k = last->CardOfPlayer;
    const std::size_t count = CurrentPlayersInGame.size();
    if (k < 0 || static_cast<std::size_t>(k) >= count) {
        platform::Log::Warning("setupTable: the last card names no player in the game; no turn passed");
        co_return;
    }
    // After the last position the turn comes back to the user, with his turn cue.
    const int next = rules::NextPosition(k, static_cast<int>(count));
    // Position 0 only asks for the cue. GiveTurn plays it for the user's seat alone, so another
    // player who has moved up to position 0 gets the turn silently.
    GiveTurn(CurrentPlayersInGame[static_cast<std::size_t>(next)].get(), next == 0);
}

void setupTable::OffAllTheTurns() {
    for (const auto& p : CurrentPlayersInGame) {
        GameObject* player = p.get();
        if (player == nullptr) {
            continue;
        }
        if (TableSeat* seat = SeatAt(player)) {
            seat->SetMyTurn(false);
        }
    }
}

namespace {

bool MatchOver() {
    const TableMatch* match = TableMatch::Current();
    // Without a TableMatch the match counts as undecided, so turns go on being passed.
    return match != nullptr && match->MatchDecided();
}

}  // namespace

// Positions are read from cards and can be -1 or past the end of a shrunken list, so both ends are
// checked and null means no such player.
GameObject* setupTable::PlayerAt(int position) const noexcept {
    if (position < 0 || static_cast<std::size_t>(position) >= CurrentPlayersInGame.size()) {
        return nullptr;
    }
    return CurrentPlayersInGame[static_cast<std::size_t>(position)].get();
}

Task setupTable::AssignNextTurnTospecific(int i) {
    if (Krosh || CheckingKroshInProgress || MatchOver()) {
        co_return;
    }
    // Both positions are turned into objects before the wait, because checkTempPositionHolder may
    // remove players in the meantime: once position 1 is gone, the old position 2 is 1 and the
    // number would name someone else.
    const Ref<GameObject> player = PlayerAt(i);
    const Ref<GameObject> second = PlayerAt(secondTempLArgestCardOwner);
    const int fromSeat = SeatOf(player.get());
    co_await WaitForSeconds(1.2f);
    if (MatchOver()) {
        co_return;
    }
    // The winner leads only if the rules still return his own seat, that is, if he can lead.
    // Otherwise the lead goes to SecondOptionFor, which waits another 1.2 s, making 2.4 s in
    // total.
    if (player && LeaderAfterDiscard(fromSeat, SeatOf(second.get())) == fromSeat) {
        GiveTurn(player.get(), IsUser(player.get()));
        co_return;
    }
    // The winner went out with this trick: another player leads, a turn later.
    StartCoroutine(SecondOptionFor(second, fromSeat));
}

Task setupTable::AssignNextTurnTospecificSecondOption(int i) {
    return SecondOptionFor(PlayerAt(i), SeatOf(PlayerAt(i)));
}

Task setupTable::SecondOptionFor(Ref<GameObject> player, int fromSeat) {
    if (Krosh || CheckingKroshInProgress || MatchOver()) {
        co_return;
    }
    co_await WaitForSeconds(1.2f);
    if (MatchOver()) {
        co_return;
    }
    HandLeadTo(player.get(), fromSeat);
}

// A missing player gives the fallback seat -1. If the rules find no leader the result is negative,
// and nobody gets the turn.
void setupTable::HandLeadTo(GameObject* player, int fromSeat) {
    const int leader = LeaderAfterDiscard(fromSeat, SeatOf(player));
    if (leader >= 0) {
        GameObject* next = AllPayers[static_cast<std::size_t>(leader)].get();
        GiveTurn(next, IsUser(next));
    }
}

int setupTable::LeaderAfterDiscard(int winnerSeat, int fallbackSeat) const {
    const std::size_t seats = AllPayers.size();
    // A plain bool array is used because std::vector<bool> packs its values and cannot be viewed
    // as a span of bool.
    const auto canLead = std::make_unique<bool[]>(seats);
    for (std::size_t s = 0; s < seats; ++s) {
        const GameObject* seat = AllPayers[s].get();
        // To lead, a seat must still be among the players in the game and hold at least one card.
        canLead[s] = seat != nullptr && PositionOf(seat) >= 0 && HandSize(seat) > 0;
    }
    return rules::LeaderAfterDiscard(winnerSeat, fallbackSeat, std::span<const bool>(canLead.get(), seats));
}

// Passes the turn and reports it. A missing player or an object without a TableSeat gets neither
// turn nor event, and the other seats' turns are not cleared here.
void setupTable::GiveTurn(GameObject* player, bool withCue) {
    if (player == nullptr) {
        return;
    }
    TableSeat* seat = SeatAt(player);
    if (seat == nullptr) {
        return;
    }
    if (withCue && seat->UsersSeat()) {
        if (TableMatch* match = TableMatch::Current()) {
            match->PlayerTurn();
        }
    }
    seat->SetMyTurn(true);
    if (TableEvents* sink = Events()) {
        sink->OnTurn(SeatOf(player));
    }
}

void setupTable::checkTempPositionHolder() {
    // The loop works on a copy because it erases from the member list as it goes.
    const std::vector<Ref<GameObject>> candidates = TempPositionHolders;
    for (const auto& c : candidates) {
        GameObject* candidate = c.get();
        Erase(TempPositionHolders, candidate);
        if (candidate == nullptr) {
            continue;
        }
        // At a table played to its last player the user goes out as anyone does.
        const bool human = IsUser(candidate) && !PlaysToLastPlayer;
        // Counts the players who would remain without the candidate: 3 in the game including him
        // gives 2. If he is no longer listed nothing is subtracted.
        const std::size_t left = CurrentPlayersInGame.size() - (PositionOf(candidate) >= 0 ? 1u : 0u);
        const rules::LeavingVerdict verdict = rules::JudgeCandidate(human, HandSize(candidate), left);
        if (!verdict.out) {
            continue;  // he picked up a cut pile and plays on
        }
        // The order of this list is the finishing order. The entry must be made before OnOut is
        // sent, because SeatPlaceView answers that event by looking the seat up here: index 0
        // shows as "1ST".
        PositionHolders.emplace_back(candidate);
        Erase(CurrentPlayersInGame, candidate);
        if (TableEvents* sink = Events()) {
            sink->OnOut(SeatOf(candidate));
        }
        TableMatch* match = TableMatch::Current();
        if (match == nullptr || !verdict.endsMatch) {
            continue;
        }
        if (human) {
            // The user has finished: the match ends whatever the number of players left.
            if (!match->MatchDecided()) {
                match->ShowGameCompletePAnel();
            }
            if (verdict.lastIsDorrik) {
                // The candidate was erased above, so the front of the list is a player who is
                // still in the game.
                match->SetDorrik(CurrentPlayersInGame.front().get());
            }
        } else if (!match->MatchDecided()) {
            // Two going out in one trick after the user: the match has ended once already.
            match->SetDorrik(CurrentPlayersInGame.front().get());
            match->ShowGameCompletePAnel();
        }
    }
    TempPositionHolders.clear();
}

// Looks for a cut one frame after the card was played, when AddCardToCurrentPile has already
// updated the highest card. The pile goes to the owner of the highest card of the led suit, not to
// the one who cut.
Task setupTable::CheckIsItKrosh() {
    co_await WaitForSeconds(0.0f);
    const auto* last = InfoOf(LastCard.get());
    if (last == nullptr || !rules::IsCut(RulesCard(*last), currentCardType, CurrentPileCards.size(), FirstPile)) {
        co_return;
    }
    OffAllTheTurns();
    const auto* largest = InfoOf(TempLargestCard.get());
    GameObject* receiver = largest != nullptr ? PlayerAt(largest->CardOfPlayer) : nullptr;
    if (receiver == nullptr) {
        platform::Log::Warning("setupTable: the highest card of the cut trick names no player in the game");
        co_return;
    }
    // Set before the pickup starts, because PickUpPile sends a computer player's cards to this
    // place.
    if (const TableSeat* seat = SeatAt(receiver)) {
        CurrentKroshPiledPlace = seat->KroshPlace();
    }
    if (IsUser(receiver)) {
        StartCoroutine(PackThePileToKroshHolder2(receiver));
    } else {
        StartCoroutine(PackThePileToKroshHolder(receiver));
    }
    // Raised after the pickup was started; PickUpPile guards itself with CheckingKroshInProgress
    // alone and would not be stopped by this flag.
    Krosh = true;
    if (TableEvents* sink = Events()) {
        sink->OnKrosh(SeatOf(receiver));
    }
}

Task setupTable::PackThePileToKroshHolder(GameObject* Opponent) { return PickUpPile(Opponent, false); }

Task setupTable::PackThePileToKroshHolder2(GameObject* Player) { return PickUpPile(Player, true); }

// Moves the cut pile into the taker's hand. The guard lets one pickup run at a time, and the taker
// is held in a Ref so that he can be checked again after the waits.
Task setupTable::PickUpPile(GameObject* taker, bool intoUserHand) {
    if (CheckingKroshInProgress) {
        co_return;
    }
    CheckingKroshInProgress = true;
    const Ref<GameObject> receiver = taker;
    if (TableMatch* match = TableMatch::Current()) {
        match->ShowKroshScreen(receiver.get());
    }
    co_await WaitForSeconds(1.5f);

    // The copy keeps the loop valid across its waits, when the member list could change, and still
    // names the cards for ReportPickup after that list is cleared.
    const std::vector<Ref<GameObject>> pile = CurrentPileCards;
    for (const auto& c : pile) {
        co_await WaitForSeconds(0.1f);
        GameObject* card = c.get();
        if (intoUserHand) {
            // The user's cards fly into his seat one by one and join the hand as they land.
            if (card == nullptr || !receiver) {
                continue;
            }
            card->SetParent(receiver.get(), true);
            world().tweens().AnchorPos(*card, kOnSpot, 0.15f);
            // Slightly longer than the 0.15 s flight, so the card has landed before it joins the
            // hand. A user's card takes 0.3 s in all, against 0.1 s for a computer player's.
            co_await WaitForSeconds(0.2f);
            TableSeat* seat = SeatAt(receiver.get());
            if (seat != nullptr && c) {
                seat->TakePileCard(c.get());
            }
            continue;
        }
        // A computer player's cards go to his pickup place and vanish face down.
        TableSeat* seat = SeatAt(receiver.get());
        if (card == nullptr || seat == nullptr) {
            continue;
        }
        if (GameObject* place = CurrentKroshPiledPlace.get()) {
            card->SetParent(place, true);
        }
        world().tweens().AnchorPos(*card, kOnSpot, 0.2f);
        seat->TakePileCard(card);
        StartCoroutine(doitDisappear(card));
    }

    CurrentPileCards.clear();
    currentCardType = CardType::none;
    // CheckingKroshInProgress stays up for another second, until AssignTurnToKroshOwner drops it,
    // so pending turn changes still hold back.
    Krosh = false;
    ReportPickup(receiver.get(), pile);
    StartCoroutine(AssignTurnToKroshOwner(receiver.get()));
    // Must follow the handing over of the cards: a taker who had played his last card holds cards
    // again and stays in, whereas judged earlier he would have counted as empty-handed.
    checkTempPositionHolder();    ReportTrickEnd();
}

Task setupTable::AssignTurnToKroshOwner(GameObject* Opponent) {
    const Ref<GameObject> receiver = Opponent;
    co_await WaitForSeconds(1.0f);
    // Dropped before the match is checked, so the flag does not stay up when the match has ended.
    CheckingKroshInProgress = false;
    if (MatchOver()) {
        co_return;  // the pickup ended the match: nobody plays on
    }
    GiveTurn(receiver.get(), false);
}

Task setupTable::AssignTurnToKroshOwner2(GameObject* Opponent) { return AssignTurnToKroshOwner(Opponent); }

Task setupTable::packThePileToNullPiles() {
    if (CheckingKroshInProgress || Krosh) {
        co_return;
    }
    const auto* largest = InfoOf(TempLargestCard.get());
    const auto* second = InfoOf(TempSecondLargestCard.get());
    // Winner and second are read before the wait, while the highest cards still belong to this
    // trick. Without a second card the winner stands in for it.
    const int winner = largest != nullptr ? largest->CardOfPlayer : -1;
    secondTempLArgestCardOwner = second != nullptr ? second->CardOfPlayer : winner;
    co_await WaitForSeconds(1.5f);
    // Checked again because a cut by the last card is only found after this coroutine has started;
    // the pile then belongs to PickUpPile.
    if (CheckingKroshInProgress || Krosh) {
        co_return;
    }
    // Only a trick that is packed away ends the first trick. A cut and its pickup leave the flag
    // as it was, and rules::IsCut reads it.
    FirstPile = false;

    const std::vector<Ref<GameObject>> pile = CurrentPileCards;
    for (const auto& c : pile) {
        co_await WaitForSeconds(0.1f);
        GameObject* card = c.get();
        if (card == nullptr) {
            continue;
        }
        if (GameObject* packed = PackedPile.get()) {
            card->SetParent(packed, true);
        }
        world().tweens().AnchorPos(*card, kOnSpot, 0.2f);
        StartCoroutine(doitfalse(card));
    }

    CurrentPileCards.clear();
    currentCardType = CardType::none;
    // Listeners hear of the discard first, then of players going out, and of the end of the trick
    // last.
    if (TableEvents* sink = Events()) {
        sink->OnDiscard(Infos(pile));
    }
    StartCoroutine(AssignNextTurnTospecific(winner));
    checkTempPositionHolder();    ReportTrickEnd();
}

// Only the picture is hidden, since the card now belongs to a hand and has to stay active to be
// played later. The wait matches the 0.2 s flight.
Task setupTable::doitDisappear(GameObject* obj) {
    const Ref<GameObject> target = obj;
    co_await WaitForSeconds(0.2f);
    if (target) {
        if (auto* image = target->GetComponent<platform::Image>()) {
            image->SetShown(false);
        }
    }
}

// The whole object is switched off, unlike in doitDisappear, because a packed card is out of play.
Task setupTable::doitfalse(GameObject* card) {
    const Ref<GameObject> target = card;
    co_await WaitForSeconds(0.2f);
    if (target) {
        target->SetActive(false);
    }
}

// The null test keeps a missing object from matching an empty seat entry; the answer is then -1.
int setupTable::SeatOf(const GameObject* seat) const noexcept {
    for (std::size_t s = 0; s < AllPayers.size(); ++s) {
        if (seat != nullptr && AllPayers[s].get() == seat) {
            return static_cast<int>(s);
        }
    }
    return -1;
}

// The result can drop during a match, as players listed earlier leave, so it should not be kept
// across a wait.
int setupTable::PositionOf(const GameObject* player) const noexcept {
    for (std::size_t p = 0; p < CurrentPlayersInGame.size(); ++p) {
        if (player != nullptr && CurrentPlayersInGame[p].get() == player) {
            return static_cast<int>(p);
        }
    }
    return -1;
}

// A seat without a TableSeat counts as empty-handed, so it cannot be chosen to lead.
int setupTable::HandSize(const GameObject* seat) noexcept {
    if (seat == nullptr) {
        return 0;
    }
    const TableSeat* player = SeatAt(seat);
    return player != nullptr ? static_cast<int>(player->Hand().size()) : 0;
}

void setupTable::ReportTrickEnd() {
    if (TableEvents* sink = Events()) {
        sink->OnTrickEnd();
    }
}

SingleCardInfo* setupTable::CardObject(rules::CardId id) const noexcept {
    // ResumeMatch fills this table by card id; an id past its end or an entry without an object
    // gives null.
    const GameObject* card = id < m_resumedDeck.size() ? m_resumedDeck[id].get() : nullptr;
    return card != nullptr ? card->GetComponent<SingleCardInfo>() : nullptr;
}

void setupTable::ReportPickup(const GameObject* receiver, const std::vector<Ref<GameObject>>& pile) {
    if (TableEvents* sink = Events()) {
        sink->OnPickup(SeatOf(receiver), Infos(pile));
    }
}

// Rebuilds an interrupted match, or falls back to a deal. The save is checked before cards or
// backs are touched, so the fallback still finds a full deck.
Task setupTable::ResumeMatch() {
    // A frame later: every seat has started (and drawn its name) by then.
    co_await WaitForSeconds(0.0f);
    std::optional<MatchSave> taken = PendingMatch::Take();
    if (taken && taken->dealing) {
        platform::Log::Info("the interrupted match is dealt now");
        // Kept for DistributeCards, which deals from the draws in it once the show is over.
        m_redeal = std::move(taken);
        StartCoroutine(NullCardsDistribution());
        co_return;
    }
    const int seats = std::min(playersAmount, static_cast<int>(AllPayers.size()));
    const std::optional<rules::TableState> state = taken ? taken->Table() : std::nullopt;
    if (!state || state->Seats() != seats) {
        platform::Log::Warning("the interrupted match does not fit this table; a new deal is played");
        StartCoroutine(NullCardsDistribution());
        co_return;
    }
    const MatchSave& save = *taken;
    for (const auto& back : Nullcards) {
        platform::SetActiveIfPresent(back.get(), false);
    }
    for (const auto& c : cards) {
        if (const auto* info = InfoOf(c.get()); info != nullptr && rules::IsStandard(RulesCard(*info))) {
            m_resumedDeck[rules::IdOf(RulesCard(*info))] = c;
        }
    }
    // Restored in the saved order, because a player's index in this list is his finishing place.
    for (const int seat : save.finished) {
        PositionHolders.emplace_back(AllPayers[static_cast<std::size_t>(seat)].get());
    }
    for (int i = 0; i < seats; ++i) {
        GameObject* seat = AllPayers[static_cast<std::size_t>(i)].get();
        // Finished seats are left out, so positions close up; SettleHands then stamps the cards
        // with these new positions.
        if (!state->Finished().Contains(i)) {
            CurrentPlayersInGame.emplace_back(seat);
        }
        for (const rules::CardId id : save.hands[static_cast<std::size_t>(i)]) {
            GiveCard(seat, m_resumedDeck[id].get());
        }
    }
    for (const rules::CardId id : save.discarded) {
        if (GameObject* card = m_resumedDeck[id].get()) {
            if (GameObject* packed = PackedPile.get()) {
                card->SetParent(packed, true);
            }
            // Placed directly, without a tween, because the card is switched off at once.
            card->anchoredPosition = kOnSpot;
            card->SetActive(false);
        }
    }
    cards.clear();
    SettleHands(seats);

    FirstPile = save.firstTrick;
    ResumedMidMatch = !save.opening;
    gameStarted = !save.opening;
    PlayersInGame = static_cast<int>(CurrentPlayersInGame.size());
    // The draws of the match go on where they stopped.
    platform::Random::SetState(save.random);
    PendingMatch::RestoreUserPlayerStream(save);
    if (TableEvents* sink = Events()) {
        // Sent once hands, positions and finishing order are in place, since listeners such as
        // SeatPlaceView read them straight from the table.
        sink->OnResume(save);
    }
    CardsDistributed = true;
    platform::SetActiveIfPresent(PilesPackedCards.get(), true);
    platform::Log::Info("the interrupted match goes on");
    if (save.opening) {
        co_return;  // the ace of spades opens, as after a deal
    }
    // ToPlay is a seat, so it indexes AllPayers rather than the shorter list of players.
    const Ref<GameObject> leader = AllPayers[static_cast<std::size_t>(state->ToPlay())].get();
    co_await WaitForSeconds(1.0f);
    if (!MatchOver()) {
        GiveTurn(leader.get(), IsUser(leader.get()));
    }
}
