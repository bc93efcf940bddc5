/*
 * Keeps the card table in step with the server through two queues: `m_plays` holds the server's
 * plays not yet laid here, `m_ahead` the cards laid here that the server has not yet reported.
 * `Update` moves the session's messages into the static backlog and gives them one by one to
 * `Handle`; the table answers through `OnPlay`, which settles each laid card against the queues.
 * The user's cards go the other way, through `m_unsent` and `m_sent`. On a mismatch `Resync` asks
 * for a fresh `state`, from which `Rebuild` loads the scene again; the backlog and the replay are
 * static because they must outlive the component.
 */
#include "netplay/online_table.hpp"

#include "match/game_handler.hpp"
#include "netplay/online_session.hpp"
#include "netplay/table_rebuild.hpp"
#include "online/protocol.hpp"
#include "platform/core/world.hpp"
#include "platform/services/screen_fade.hpp"
#include "platform/services/log.hpp"
#include "platform/widgets/toast.hpp"
#include "players/opponent_ai.hpp"
#include "players/player_controller.hpp"
#include "players/table_knowledge.hpp"
#include "table/hand.hpp"
#include "table/setup_table.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using platform::GameObject;

namespace netplay {

namespace {

/// Messages of the table not handled yet, kept across the table scene opened again.
std::deque<nlohmann::json>& Backlog() {
    static std::deque<nlohmann::json> backlog;
    return backlog;
}

/// The plays of the trick on the table when it was opened again from the server's view.
std::deque<OnlineTable::Play>& Replay() {
    static std::deque<OnlineTable::Play> replay;
    return replay;
}

/// Seconds the table may stay behind the server's result before the result is shown anyway.
constexpr double kResultGrace = 8.0;

// Gives -1 for a card outside the standard deck, so callers test for a negative id before casting
// it to `rules::CardId`.
int IdOfInfo(const SingleCardInfo& info) {
    return rules::IsStandard(RulesCard(info)) ? rules::IdOf(RulesCard(info)) : -1;
}

}  // namespace

void OnlineTable::Hand(std::vector<nlohmann::json> messages) {
    // The last whole view of the table outdates everything before it.
    std::size_t from = 0;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        // Only a dealt, unfinished view can be laid out. With deal, play, state, play the loop
        // ends at `from` = 2; the state becomes the armed match and only the last play reaches the
        // backlog.
        if (messages[i].value("type", "") == "state" && messages[i].contains("hand") && !messages[i].value("over", false)) {
            from = i;
        }
    }
    // `from` is 0 both when the first message is the view and when none was found, so the type is
    // asked again.
    if (from < messages.size() && messages[from].value("type", "") == "state") {
        std::deque<Play> trick;
        if (std::optional<MatchSave> save = TableFromState(messages[from], OnlineSession::Instance().View(), &trick)) {
            Replay() = std::move(trick);
            PendingMatch::Arm(std::move(*save));
            ++from;
        } else {
            // The view could not be laid out, so all the messages are kept for the table to handle
            // in order.
            from = 0;
        }
    }
    Backlog().clear();
    for (std::size_t i = from; i < messages.size(); ++i) {
        Backlog().push_back(std::move(messages[i]));
    }
}

void OnlineTable::Start() {
    setupTable* table = setupTable::Instance();
    if (table != nullptr) {
        table->PlaysToLastPlayer = true;
    }
    if (GameHandler* handler = GameHandler::Instance()) {
        handler->AwaitsServerResult = true;
    }
    if (TableKnowledge* knowledge = TableKnowledge::Instance()) {
        // The user's view is the server's account of the table: hidden hands here are any cards.
        knowledge->Source = [](int seat) -> std::optional<bots::Observation> {
            // Read anew at each call, so the answer follows the session as its messages come in.
            const online::SeatView& view = OnlineSession::Instance().View();
            if (seat != 0 || !view.Dealt()) {
                return std::nullopt;
            }
            return view.Observation();
        };
    }
    setupTable::AddEventListener(this);
    // Taking the replay also empties it, so a later table does not lay the same trick again.
    m_plays = std::exchange(Replay(), {});
    const OnlineSession& session = OnlineSession::Instance();
    if (table != nullptr) {
        for (std::size_t s = 1; s < table->AllPayers.size(); ++s) {
            GameObject* seat = table->AllPayers[s].get();
            auto* ai = seat != nullptr ? seat->GetComponent<OpponentAI>() : nullptr;
            if (ai == nullptr) {
                continue;
            }
            // Each closure keeps its own copy of the seat number, by which `CardFor` tells whether
            // the next reported card is for this player.
            const int local = static_cast<int>(s);
            ai->RemoteCard = [this, local] { return CardFor(local); };
            if (s < session.Seats().size() && !session.Seats()[s].name.empty()) {
                ai->Currentname = session.Seats()[s].name;
                if (ai->myname) {
                    ai->myname->text = ai->Currentname;
                }
            }
        }
    }
    // The deal is among the messages that came while the table opened.
    Update();
}

void OnlineTable::OnDestroy() {
    setupTable::RemoveEventListener(this);
    if (m_rebuilding) {
        return;  // the table opens again from the server's view
    }
    // Leaving the table: a computer player keeps the seat of a match still being played.
    OnlineSession& session = OnlineSession::Instance();
    if (session.State() == OnlineSession::Phase::Over) {
        session.Reset();
    } else if (session.Active()) {
        session.Leave();
    }
}

// Turns a server seat into a table seat, where the user is 0. A seat from a message must pass
// through here before it is compared with `Play::seat` or given to `SeatObject`.
int OnlineTable::Local(int serverSeat) const { return OnlineSession::Instance().View().Turned(serverSeat); }

GameObject* OnlineTable::SeatObject(int local) const {
    const setupTable* table = setupTable::Instance();
    if (table == nullptr || local < 0 || static_cast<std::size_t>(local) >= table->AllPayers.size()) {
        return nullptr;
    }
    return table->AllPayers[static_cast<std::size_t>(local)].get();
}

void OnlineTable::Update() {
    OnlineSession& session = OnlineSession::Instance();
    session.Step(world().unscaledDeltaTime());
    if (session.Active()) {
        // The server's messages come without input: frames keep coming to take them.
        world().MarkAnimating();
    }
    // New messages join the end of the backlog, behind those left from before the scene opened,
    // which keeps the server's order.
    for (nlohmann::json& message : session.TakeEvents()) {
        Backlog().push_back(std::move(message));
    }
    // The flag is asked before each message because `Handle` may start a rebuild; the rest then
    // stays in the backlog for the table that opens next.
    while (!Backlog().empty() && !m_rebuilding) {
        // The message leaves the queue before it is handled, so the `state` that starts a rebuild
        // is not met again by the next table.
        const nlohmann::json message = std::move(Backlog().front());
        Backlog().pop_front();
        Handle(message);
    }
    // Stops at 0, since a negative value means that it is not the user's turn.
    if (m_turnLeft >= 0.0) {
        m_turnLeft = std::max(0.0, m_turnLeft - world().unscaledDeltaTime());
    }
    PlayForUser();
    if (GameHandler* handler = GameHandler::Instance(); handler != nullptr && m_resultGrace >= 0.0 && !handler->MatchEnded()) {
        // The server's result is in and the table did not get there: it ends with the server's places.
        m_resultGrace -= world().unscaledDeltaTime();
        // Once below 0 the grace also fails the test above, so one result asks for the panel here
        // only once.
        if (m_resultGrace < 0.0) {
            platform::Log::Warning("online: the table did not reach the server's result; it is shown as the server has it");
            handler->ShowGameCompletePAnel();
        }
    }
    ShowStatus();
}

void OnlineTable::Handle(const nlohmann::json& message) {
    const std::string type = message.value("type", "");
    const OnlineSession& session = OnlineSession::Instance();
    if (type == "deal") {
        ArrangeDeal(message);
    } else if (type == "play") {
        const auto card = online::ParseCardWire(message.value("card", ""));
        // A play whose card cannot be read is dropped without touching the queues.
        if (!card) {
            return;
        }
        const Play play{Local(message.value("seat", -1)), *card, message.value("auto", false)};
        if (play.seat == 0) {
            m_turnGiven = false;  // the turn it was given for is over
        }
        platform::Log::Info("online: the server reports seat " + std::to_string(play.seat) + " laid " +
                            online::CardWire(play.card));
        // The table ran ahead, so this report must confirm the oldest card laid here. If the user
        // laid 10H and the server now reports 10H for him, the entry goes and nothing is laid
        // twice; another seat or card means that the two have parted.
        if (!m_ahead.empty()) {
            if (m_ahead.front().seat != play.seat || m_ahead.front().card != play.card) {
                Resync("the server laid another card than the table");
                return;
            }
            m_ahead.pop_front();
            if (play.seat == 0) {
                m_sent.reset();
            }
            return;
        }
        m_plays.push_back(play);
    } else if (type == "turn") {
        const bool mine = Local(message.value("seat", -1)) == 0;
        m_turnLeft = mine ? std::max(0.0, message.value("seconds", 0.0)) : -1.0;
        // A turn without `legal` still shows the countdown but does not release a card.
        if (mine && message.contains("legal")) {
            m_turnGiven = true;
            SendUserCards();
        }
    } else if (type == "error") {
        // The card went before the server's turn came (the table here ran ahead of its pauses):
        // it goes again with the next turn.
        if (m_sent) {
            // It returns to the front, so the user's cards are still sent in the order he laid
            // them.
            m_unsent.push_front(*m_sent);
            m_sent.reset();
        }
    } else if (type == "notice") {
        platform::Toast::Show(message.value("code", "") == "turn-time" ? "Your time ran out: a card was played for you."
                                                                         : message.value("text", ""),
                              4.0f);
    } else if (type == "result") {
        platform::Log::Info("online: the server's result: winners " + std::to_string(message.value("winner1", -1)) +
                            " and " + std::to_string(message.value("winner2", -1)) + ", Dorrik " +
                            std::to_string(message.value("dorrik", -1)));
        GameHandler* handler = GameHandler::Instance();
        if (handler != nullptr) {
            handler->TakeServerResult(SeatObject(Local(message.value("winner1", -1))),
                                      SeatObject(Local(message.value("winner2", -1))),
                                      SeatObject(Local(message.value("dorrik", -1))));
        }
        m_resultGrace = kResultGrace;
    } else if (type == "state") {
        if (session.View().Over() || message.value("over", false)) {
            return;  // the result follows
        }
        Rebuild(message);
    }
}

void OnlineTable::ArrangeDeal(const nlohmann::json& deal) {
    const setupTable* table = setupTable::Instance();
    if (table == nullptr || table->CardsDistributed) {
        return;
    }
    const OnlineSession& session = OnlineSession::Instance();
    const int seats = session.View().Observation().seats;
    const auto hand = online::ParseCardsWire(deal.value("hand", nlohmann::json::array()));
    const nlohmann::json counts = deal.value("counts", nlohmann::json::array());
    if (!hand || !counts.is_array() || static_cast<int>(counts.size()) != seats) {
        Resync("the deal could not be read");
        return;
    }
    std::vector<std::vector<rules::CardId>> hands(static_cast<std::size_t>(seats));
    for (const rules::CardId id : *hand) {
        hands[0].push_back(id);
    }
    // The others' cards lie face down: any cards the user does not hold, the ace of spades
    // with the player who opens with it.
    std::vector<rules::CardId> rest;
    for (rules::CardId id = 0; id < rules::kDeckSize; ++id) {
        // The ace stays out of the pool, or it could end up face down with a player who does not
        // open.
        if (!hand->Contains(id) && id != rules::kAceOfSpades) {
            rest.push_back(id);
        }
    }
    const int first = Local(deal.value("first", -1));
    for (int s = 1; s < seats; ++s) {
        // From table seat to server seat: with the user at server seat 2 of 4, `s` = 1, 2, 3 reads
        // the counts of seats 3, 0 and 1.
        const int server = (session.View().Seat() + s) % seats;
        int count = counts[static_cast<std::size_t>(server)].is_number_integer() ? counts[static_cast<std::size_t>(server)].get<int>() : 0;
        auto& cards = hands[static_cast<std::size_t>(s)];
        // The ace takes one of the opener's places: a count of 13 becomes the ace and 12 cards
        // from the pool.
        if (s == first && !hand->Contains(rules::kAceOfSpades)) {
            cards.push_back(rules::kAceOfSpades);
            --count;
        }
        for (; count > 0 && !rest.empty(); --count) {
            cards.push_back(rest.back());
            rest.pop_back();
        }
    }
    setupTable::ArrangeNextDeal(std::move(hands));
}

int OnlineTable::CardFor(int seat) {
    // `m_handedOut` holds back a second answer while the first card is on its way; `OnPlay` clears
    // it when the card is laid.
    if (m_plays.empty() || m_handedOut || m_rebuilding) {
        return -1;
    }
    const Play& next = m_plays.front();
    if (next.seat != seat) {
        return -1;
    }
    if (!Bring(seat, next.card)) {
        Resync("a card the server reported is in no hidden hand");
        return -1;
    }
    m_handedOut = true;
    return static_cast<int>(next.card);
}

bool OnlineTable::Bring(int seat, rules::CardId card) {
    const setupTable* table = setupTable::Instance();
    GameObject* seatObject = SeatObject(seat);
    auto* player = seatObject != nullptr ? seatObject->GetComponent<OpponentAI>() : nullptr;
    if (table == nullptr || player == nullptr) {
        return false;
    }
    const auto holds = [card](const OpponentAI& ai) -> GameObject* {
        for (const auto& c : ai.OwnCards) {
            if (const auto* info = InfoOf(c.get()); info != nullptr && IdOfInfo(*info) == static_cast<int>(card)) {
                return c.get();
            }
        }
        return nullptr;
    };
    if (holds(*player) != nullptr) {
        return true;
    }
    // Another hidden hand holds it here: it trades places with a card of this hand that nobody
    // has seen this player take (and that he is not reported to lay).
    const OnlineSession& session = OnlineSession::Instance();
    const bots::Observation& seen = session.View().Observation();
    // `seat` is the table's number, while `pickedUp` goes by the server's: with the user at 2 of
    // 4, seat 3 is server seat 1. The `max` avoids a remainder by zero.
    const int server = (seen.seat + seat) % std::max(1, seen.seats);
    rules::CardSet keep = seen.pickedUp[static_cast<std::size_t>(server)];
    for (const Play& play : m_plays) {
        if (play.seat == seat) {
            keep.Add(play.card);
        }
    }
    for (std::size_t s = 1; s < table->AllPayers.size(); ++s) {
        GameObject* other = table->AllPayers[s].get();
        auto* holder = other != nullptr && other != seatObject ? other->GetComponent<OpponentAI>() : nullptr;
        GameObject* wanted = holder != nullptr ? holds(*holder) : nullptr;
        if (wanted == nullptr) {
            continue;
        }
        for (const auto& c : player->OwnCards) {
            const auto* info = InfoOf(c.get());
            // A card without a standard id is passed over before the cast, as -1 cannot be looked
            // up in a set.
            if (info == nullptr || IdOfInfo(*info) < 0 || keep.Contains(static_cast<rules::CardId>(IdOfInfo(*info)))) {
                continue;
            }
            // The pointer is copied first because `c` refers to an entry of `OwnCards`, the hand
            // about to change.
            GameObject* given = c.get();
            player->TradeCard(given, wanted);
            holder->TradeCard(wanted, given);
            return true;
        }
        // The holder was found, but this hand has no card free to give; looking at further seats
        // would not change that.
        return false;
    }
    return false;
}

// Settles a card laid here against the server's account. At most one of `m_plays` and `m_ahead`
// has entries: this method adds to `m_ahead` only when `m_plays` is empty, and `Handle` does the
// reverse. With both filled, a report could be matched to the wrong card.
void OnlineTable::OnPlay(int seat, const SingleCardInfo& card) {
    const int id = IdOfInfo(card);
    if (id < 0 || m_rebuilding) {
        return;
    }
    const auto laid = static_cast<rules::CardId>(id);
    platform::Log::Info("online: seat " + std::to_string(seat) + " laid " + online::CardWire(laid) + " here");
    if (!m_plays.empty()) {
        // Copied, because the pop on the next line would leave a reference dangling.
        const Play expected = m_plays.front();
        m_plays.pop_front();
        m_handedOut = false;
        if (expected.seat != seat || expected.card != laid) {
            Resync("the table laid another card than the server");
        }
        return;
    }
    // The opening ace is the one card another seat may lay before the server reports it; `Handle`
    // matches the report afterwards.
    if (seat != 0 && laid != rules::kAceOfSpades) {
        Resync("a card was laid here that the server did not report");
        return;
    }
    m_ahead.push_back(Play{seat, laid, false});
    if (seat == 0 && laid != rules::kAceOfSpades) {
        // The server lays the opening ace itself; every other card of the user is sent.
        m_unsent.push_back(laid);
        SendUserCards();
        m_turnLeft = -1.0;
    }
}

// Sends at most one card for each turn given, and none while another is unconfirmed. It runs both
// when the user lays a card and when his turn arrives, so whichever comes second sends it: an
// early card waits in `m_unsent`, an early turn in `m_turnGiven`.
void OnlineTable::SendUserCards() {
    if (m_unsent.empty() || !m_turnGiven || m_sent) {
        return;
    }
    m_turnGiven = false;
    m_sent = m_unsent.front();
    m_unsent.pop_front();
    OnlineSession::Instance().Play(*m_sent);
}

void OnlineTable::PlayForUser() {
    if (m_plays.empty() || m_plays.front().seat != 0 || m_handedOut || m_rebuilding) {
        return;
    }
    GameObject* seat = SeatObject(0);
    auto* user = seat != nullptr ? seat->GetComponent<playerController>() : nullptr;
    // Until the table itself has given the user the turn nothing happens; `Update` tries again in
    // the next frame.
    if (user == nullptr || !user->MyTurn) {
        return;
    }
    const rules::CardId card = m_plays.front().card;
    if (!user->PlayForUser(static_cast<int>(card))) {
        Resync("the card the server laid for the user is not in his hand");
    }
}

// Forgets the pending plays and asks for a fresh view, but does not reload anything itself: that
// happens when the `state` message reaches `Rebuild`. During a rebuild it does nothing, since the
// next table starts from the server's view anyway.
void OnlineTable::Resync(const std::string& why) {
    if (m_rebuilding) {
        return;
    }
    platform::Log::Warning("online: " + why + "; the table is asked of the server again");
    m_plays.clear();
    m_ahead.clear();
    m_unsent.clear();
    m_sent.reset();
    m_turnGiven = false;
    m_handedOut = false;
    OnlineSession::Instance().Refresh();
}

void OnlineTable::Rebuild(const nlohmann::json& state) {
    std::deque<Play> trick;
    std::optional<MatchSave> save = TableFromState(state, OnlineSession::Instance().View(), &trick);
    if (!save) {
        platform::Log::Warning("online: the server's view of the table cannot be laid out; the table goes on as it is");
        return;
    }
    // Set before the scene change: from here on `OnPlay`, `CardFor` and the message loop stand
    // still, and `OnDestroy` does not leave the match.
    m_rebuilding = true;
    // The new table takes these as its first plays in `Start`, and so lays the trick again on top
    // of the armed match.
    Replay() = std::move(trick);
    PendingMatch::Arm(std::move(*save));
    world().fade().Cover(0.2f).LoadScene(std::string(world().ActiveScene())).Uncover(0.2f);
}

void OnlineTable::ShowStatus() {
    if (!StatusText) {
        return;
    }
    const OnlineSession& session = OnlineSession::Instance();
    std::string text;
    // Trouble with the connection goes before the countdown; with neither, the text is emptied.
    if (session.Reconnecting() || session.State() == OnlineSession::Phase::Connecting) {
        text = "Connection lost: reconnecting...";
    } else if (session.State() == OnlineSession::Phase::Failed) {
        text = session.Problem();
    } else if (m_turnLeft >= 0.0) {
        // Rounded up, so 3.2 shows as 4 s and 0 appears only when the time has run out.
        text = "Your turn: " + std::to_string(static_cast<int>(std::ceil(m_turnLeft))) + " s";
    }
    if (StatusText->text != text) {
        StatusText->text = text;
    }
}

}  // namespace netplay
