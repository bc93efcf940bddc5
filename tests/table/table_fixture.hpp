#pragma once

#include "match/game_handler.hpp"
#include "platform/services/audio.hpp"
#include "platform/services/device.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/log.hpp"
#include "platform/services/random.hpp"
#include "platform/services/storage.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"
#include "players/opponent_ai.hpp"
#include "players/player_controller.hpp"
#include "profile/save_data.hpp"
#include "state/game_manager.hpp"
#include "shell/sound/orvex_sound_controller.hpp"
#include "table/setup_table.hpp"
#include "table/single_card_info.hpp"
#include "table/table_events.hpp"
#include "scenes/card_table.hpp"
#include "support/process_state.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <optional>

namespace table_test {

using platform::GameObject;
using platform::Harness;
using platform::World;

// Four suits by thirteen ranks give the 52 cards that Build creates, suit by suit in this order.
inline constexpr CardType kSuits[] = {CardType::spade, CardType::club, CardType::Diamond, CardType::heart};
inline constexpr CardName kRanks[] = {CardName::A,     CardName::k,    CardName::q,    CardName::j,    CardName::ten,
                                      CardName::nine,  CardName::eight, CardName::seven, CardName::six, CardName::five,
                                      CardName::four,  CardName::three, CardName::two};

/// Table events as seen by an observer, one short line each.
struct EventLog final : TableEvents {
    // Grows in step with times, so the same index in both names one event; Add is the place that
    // keeps them equal in length.
    std::vector<std::string> lines;
    std::vector<double> times;  ///< game time of each line
    // Pointers to the card components of the current world, not copies of the cards, so they must
    // not be used after the table is rebuilt.
    std::vector<std::vector<const SingleCardInfo*>> dealt;
    // Optional; called on each turn event after its line has been recorded, so the callback finds
    // that line at the end of the log.
    std::function<void(int)> onTurn;

    void OnDeal(const std::vector<std::vector<const SingleCardInfo*>>& hands) override {
        dealt = hands;
        Add("deal");
    }
    void OnTurn(int seat) override {
        Add("turn " + std::to_string(seat));
        if (onTurn) {
            onTurn(seat);
        }
    }
    void OnPlay(int seat, const SingleCardInfo& card) override {
        // Seat, then rank key and suit key: the three of hearts laid by seat 1 gives "play 1 3H".
        Add("play " + std::to_string(seat) + " " + CardRankKey(card.Name) + CardSuitKey(card.Type));
    }
    void OnKrosh(int receiverSeat) override { Add("krosh " + std::to_string(receiverSeat)); }
    void OnPickup(int seat, const std::vector<const SingleCardInfo*>& cards) override {
        // Seat, then the number of cards: "pickup 2 3" means that seat 2 took three.
        Add("pickup " + std::to_string(seat) + " " + std::to_string(cards.size()));
    }
    void OnDiscard(const std::vector<const SingleCardInfo*>& cards) override {
        Add("discard " + std::to_string(cards.size()));
    }
    void OnOut(int seat) override { Add("out " + std::to_string(seat)); }
    void Add(std::string line) {
        lines.push_back(std::move(line));
        // The clock is that of the current world, so events must reach the log while a world
        // exists.
        times.push_back(World::Current().time());
    }
    /// Game time of the first line that starts with `prefix`, or -1.
    [[nodiscard]] double TimeOf(const std::string& prefix) const {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Searching backwards from position 0 can match only at the start of the line, which
            // makes this a prefix test.
            if (lines[i].rfind(prefix, 0) == 0) {
                return times[i];
            }
        }
        // Game time is not negative, so -1 cannot be mistaken for an event. Tests that subtract
        // this result should first make sure that the event has happened.
        return -1.0;
    }

    // Number of lines that start with the prefix. "pickup" counts the pickups of all seats,
    // "pickup 2 3" those of three cards by seat 2. With seats 0 to 4, "turn 1" cannot match a
    // longer seat number.
    [[nodiscard]] int Count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
};

/// The game's own card table (five seats, seat 0 the user, the deck, the face-down cards of
/// the dealing animation, the card spots, the match handler) on the headless clock.
class TableTest : public testsupport::FreshTest {
public:
    TableTest() : FreshTest("table") {}
    void SetUp() override {
        platform::Random::Seed(1234);
        GameManager::Instance()->VibrationOn = true;
    }
    void TearDown() override {
        setupTable::SetEventSink(nullptr);
        harness.reset();
        world.reset();
    }

    /// Builds the card table of the "GamePlay_" scene as the game builds it, for the table size
    /// `size`, with `seats` as the table's own count of players. The table starts (and so
    /// deals) on the first frame.
    void Build(int seats, GamePlayers size) {
        GameManager::Instance()->Gameplayers = size;
        harness.reset();
        world.reset();
        ais.clear();
        seatObjects.clear();
        deck.clear();
        world = std::make_unique<World>();
        scenes::BuildCardTable(*world, nullptr);
        table = world->FindObjectOfType<setupTable>();
        handler = world->FindObjectOfType<GameHandler>();
        table->playersAmount = seats;  // what the table starts from: a test may give it a size of its own
        canvas = world->Find("Canvas");
        for (const auto& seat : table->AllPayers) {
            seatObjects.push_back(seat.get());
            if (auto* ai = seat->GetComponent<OpponentAI>()) {
                ais.push_back(ai);
            }
        }
        user = seatObjects.front()->GetComponent<playerController>();
        for (const auto& card : table->cards) {
            const SingleCardInfo* info = card->GetComponent<SingleCardInfo>();
            deck[{info->Type, info->Name}] = card.get();
        }
        harness = std::make_unique<Harness>(*world);
    }

    /// Builds a table of `seats` players whose deal is replaced by the given hands
    /// (seat index -> cards, as (suit, rank)); the rest of the deck stays out of play.
    void Stage(const std::vector<std::vector<std::pair<CardType, CardName>>>& hands) {
        const int seats = static_cast<int>(hands.size());
        // The number of hands decides the size. Anything other than 3 or 4 counts as five players,
        // so between three and five hands should be given.
        Build(seats, seats == 3 ? GamePlayers::three : seats == 4 ? GamePlayers::Four : GamePlayers::Five);
        harness->Step();  // table set-up; the dealing animation is then stopped
        // Stops the deal that the first frame has started; otherwise it would go on giving out
        // cards besides the staged ones.
        table->StopAllCoroutines();
        table->cards.clear();
        for (int s = 0; s < seats; ++s) {
            GameObject* seat = seatObjects[static_cast<std::size_t>(s)];
            // Players are entered in seat order, so at the start position and seat number are the
            // same and CardOfPlayer can be set to the seat.
            table->CurrentPlayersInGame.emplace_back(seat);
            for (const auto& [suit, rank] : hands[static_cast<std::size_t>(s)]) {
                GameObject* card = Card(suit, rank);
                card->GetComponent<SingleCardInfo>()->CardOfPlayer = s;
                // The user's cards lie in his hand holder, tagged and visible, ready for touches.
                // A computer player's cards sit hidden at the centre of its seat.
                if (s == 0) {
                    user->OwnCards.emplace_back(card);
                    card->SetParent(user->CardholderParent.get(), true);
                    card->tag = "card";
                } else {
                    Ai(s)->OwnCards.emplace_back(card);
                    card->SetParent(seat, false);
                    card->anchoredPosition = {0, 0};
                    card->GetComponent<platform::Image>()->SetShown(false);
                }
            }
        }
        // Set by hand, because the deal was stopped before it could finish.
        table->CardsDistributed = true;
    }

    /// A trick after the first (a cut counts) on the staged hands, the players quiet so that the
    /// test plays every card; the table's events from here on go to `events` when given.
    void StageLaterTrick(const std::vector<std::vector<std::pair<CardType, CardName>>>& hands,
                         EventLog* events = nullptr) {
        // Staging comes first because it creates the players that Quiet switches off. The sink
        // follows it, so the log holds nothing of the set-up.
        Stage(hands);
        Quiet();
        if (events != nullptr) {
            setupTable::SetEventSink(events);
        }
        table->FirstPile = false;
    }

    // Finds every card of the deck, staged or not; a suit and rank that are not in the deck would
    // make at() throw.
    GameObject* Card(CardType suit, CardName rank) const { return deck.at({suit, rank}); }
    SingleCardInfo* Info(CardType suit, CardName rank) const { return Card(suit, rank)->GetComponent<SingleCardInfo>(); }
    // For seats 1 to 4; seat 0 has no OpponentAI, and the user is reached through the user member.
    OpponentAI* Ai(int seat) const { return seatObjects[static_cast<std::size_t>(seat)]->GetComponent<OpponentAI>(); }
    GameObject* Seat(int seat) const { return seatObjects[static_cast<std::size_t>(seat)]; }
    bool OnPile(CardType suit, CardName rank) const {
        const GameObject* card = Card(suit, rank);
        return std::any_of(table->CurrentPileCards.begin(), table->CurrentPileCards.end(),
                           [card](const platform::Ref<GameObject>& r) { return r.get() == card; });
    }
    static bool Holds(const std::vector<platform::Ref<GameObject>>& hand, const GameObject* card) {
        return std::any_of(hand.begin(), hand.end(), [card](const platform::Ref<GameObject>& r) { return r.get() == card; });
    }
    int HandOf(int seat) const { return setupTable::HandSize(Seat(seat)); }

    /// Switches the players' own behaviour off, so that the test puts every card down itself.
    void Quiet() {
        // The table can still set MyTurn on a switched-off player, which is how tests see who has
        // been given the turn.
        user->SetEnabled(false);
        QuietComputers();
    }
    /// Switches the computer players' own behaviour off; the user's hand still takes touches.
    void QuietComputers() {
        for (OpponentAI* ai : ais) {
            ai->SetEnabled(false);
        }
    }

    /// Puts a card of a seat's hand on the pile the way that seat's controller does.
    void Put(int seat, CardType suit, CardName rank) {
        GameObject* card = Card(suit, rank);
        GameObject* player = Seat(seat);
        // A card can stand both in the whole hand and in the list of its suit, so it is removed
        // from all five lists. A list without the card stays as it is.
        auto drop = [card](std::vector<platform::Ref<GameObject>>& list) {
            std::erase_if(list, [card](const platform::Ref<GameObject>& r) { return r.get() == card; });
        };
        if (seat == 0) {
            for (auto* list : {&user->OwnCards, &user->SpadeCards, &user->ClubCards, &user->HeartCards, &user->DiamondCards}) {
                drop(*list);
            }
            // Marks the user's card as laid; a later pickup has to reset it.
            card->GetComponent<SingleCardInfo>()->active = true;
            table->CurrentCardPlace = user->MyCardPlace;
        } else {
            OpponentAI* ai = Ai(seat);
            for (auto* list : {&ai->OwnCards, &ai->SpadeCards, &ai->ClubCards, &ai->HeartCards, &ai->DiamondCards}) {
                drop(*list);
            }
            ai->cardShouldThrow = card;
            table->CurrentCardPlace = ai->mycardPlace;
        }
        // The position is asked for at each play and not taken from the seat number, because
        // players leave the game. Like the card place above, it must be set before the card is
        // added, since the table passes the turn on from it.
        card->GetComponent<SingleCardInfo>()->CardOfPlayer = table->PositionOf(player);
        table->AddCardToCurrentPile(card);
        // An empty hand makes the player a candidate for leaving. The table decides at the end of
        // the trick, because he may yet receive a cut pile and stay.
        if (HandOf(seat) == 0) {
            table->TempPositionHolders.emplace_back(player);
        }
    }

    /// `Put`, then lets the turn pass and takes it back, as if the next player had been waiting.
    void Play(int seat, CardType suit, CardName rank) {
        Put(seat, suit, rank);
        // The turn passes between 0.15 and 0.25 s after a card, so this wait covers it. It is also
        // far shorter than the 1.5 s before a discard or pickup starts moving cards.
        harness->RunFor(0.25);
        table->OffAllTheTurns();
    }

    /// Presses the pointer on a card of the user's hand once the hand takes a touch.
    void Tap(CardType suit, CardName rank) {
        ASSERT_TRUE(harness->RunUntil([&] { return user->AcceptsTouch(); }, 30.0)) << "the user never got the turn";
        harness->Press(user->TouchPoint(*Card(suit, rank)));
    }
    std::unique_ptr<World> world;
    std::unique_ptr<Harness> harness;
    GameObject* canvas = nullptr;
    setupTable* table = nullptr;
    GameHandler* handler = nullptr;
    playerController* user = nullptr;
    std::vector<OpponentAI*> ais;
    std::vector<GameObject*> seatObjects;
    std::map<std::pair<CardType, CardName>, GameObject*> deck;
};

// Short names that keep the staged hands readable, as in {H, CardName::five}.
inline constexpr CardType S = CardType::spade;
inline constexpr CardType C = CardType::club;
inline constexpr CardType D = CardType::Diamond;
inline constexpr CardType H = CardType::heart;

}  // namespace table_test
