/*
 * Runs one card table on a clock passed in by the caller: seats fill, cards are dealt, and turns
 * follow until the match is over. m_step names what comes next and m_due says when; Advance
 * carries out the steps that have come due, and Play lets a person act before the deadline. Both
 * lead to Lay, which puts the card into m_record, queues the messages and schedules the next turn.
 * Messages and log lines pile up until TakeDeliveries and TakeLog fetch them. Snapshot stores the
 * deal and the cards laid, and Restore replays them to rebuild the table.
 */
#include "server/table.hpp"

#include "bots/decide.hpp"
#include "bots/rng.hpp"
#include "online/protocol.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace server {

namespace {

// Infinity as a deadline: m_due <= now fails for every finite now, so Advance leaves the table
// alone, and Snapshot recognises it with isfinite.
constexpr double kNever = std::numeric_limits<double>::infinity();

nlohmann::json SeatsJson(const rules::SeatList& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const int seat : list.Seats()) {
        out.push_back(seat);
    }
    return out;
}

// Plays stay in the order laid, each with its seat, since the cards alone would not show who laid
// which.
nlohmann::json TrickJson(const rules::Trick& trick) {
    nlohmann::json out = nlohmann::json::array();
    for (const rules::TrickPlay& play : trick.Plays()) {
        out.push_back({{"seat", play.player}, {"card", online::CardWire(rules::IdOf(play.card))}});
    }
    return out;
}

}  // namespace

// Sets the first deadline, fillSeconds from now, so that a table which never fills up is still
// dealt, with computer players on the empty seats.
Table::Table(std::string id, TableConfig config, double now)
    : m_id(std::move(id)), m_config(std::move(config)),
      m_seatInfo(static_cast<std::size_t>(m_config.seats)), m_due(now + m_config.fillSeconds) {
    Log("created: " + std::to_string(m_config.seats) + " seats, stake " + std::to_string(m_config.stake) + ", " +
        bots::LevelName(m_config.level) + (m_config.code.empty() ? ", quick match" : ", private"));
}

// Zero after the deal, although computer players' seats have person false: nobody can sit down in
// a running match. While filling, four seats with one person give 3.
int Table::FreeSeats() const noexcept {
    if (m_phase != Phase::Filling) {
        return 0;
    }
    return static_cast<int>(std::count_if(m_seatInfo.begin(), m_seatInfo.end(), [](const SeatInfo& s) { return !s.person; }));
}

int Table::People() const noexcept {
    return static_cast<int>(std::count_if(m_seatInfo.begin(), m_seatInfo.end(), [](const SeatInfo& s) { return s.person; }));
}

// Takes the lowest free seat and returns its index, or -1 when the table is full or already dealt.
// Whoever fills the last seat sets off the deal before this returns, so the deal's messages are
// queued by then.
int Table::Sit(const std::string& name, double now) {
    if (m_phase != Phase::Filling) {
        return -1;
    }
    for (std::size_t s = 0; s < m_seatInfo.size(); ++s) {
        if (!m_seatInfo[s].person) {
            // An empty name is replaced by one counted from 1: seat 2 becomes "Player 3".
            m_seatInfo[s] = SeatInfo{name.empty() ? "Player " + std::to_string(s + 1) : name, true, true};
            ++m_revision;
            const int seat = static_cast<int>(s);
            Log(m_seatInfo[s].name + " sits at seat " + std::to_string(seat));
            if (FreeSeats() == 0) {
                Deal(now);
            } else {
                // With fillSeconds 60, a table made at 0 and a second person at 50, a private
                // table now waits until 110, while a quick match keeps its deadline of 60.
                if (!m_config.code.empty()) {
                    m_due = now + m_config.fillSeconds;  // friends are still coming: the wait starts again
                }
                SendPlayers();
            }
            return seat;
        }
    }
    return -1;
}

void Table::Start(double now) {
    if (m_phase == Phase::Filling) {
        Deal(now);
    }
}

// Closes the seating and starts the match. The phase changes before SendPlayers so that clients
// read "started" as true, and the table message with the final names goes out ahead of each seat's
// deal message.
void Table::Deal(double now) {
    for (std::size_t s = 0; s < m_seatInfo.size(); ++s) {
        if (!m_seatInfo[s].person) {
            // Connected stays false for a computer player; that keeps messages from its seat and
            // makes BeginTurn choose BotPlays.
            m_seatInfo[s] = SeatInfo{std::string("Computer ") + std::to_string(s + 1), false, false};
        }
    }
    std::array<rules::CardId, rules::kDeckSize> deck{};
    for (std::size_t i = 0; i < deck.size(); ++i) {
        deck[i] = static_cast<rules::CardId>(i);
    }
    bots::Rng rng(bots::MixSeed(m_config.seed, 0xdea1));
    // A Fisher-Yates shuffle: position i swaps with one drawn from 0 to i, itself included.
    // Leaving i out of the draw would make some orders impossible, the unshuffled one among them.
    for (std::size_t i = deck.size() - 1; i > 0; --i) {
        std::swap(deck[i], deck[rng.Below(static_cast<std::uint32_t>(i + 1))]);
    }
    std::vector<rules::CardSet> hands(static_cast<std::size_t>(m_config.seats));
    for (std::size_t i = 0; i < deck.size(); ++i) {
        // Cards go round the table one at a time, so hand sizes differ by one at most: with 5
        // seats, deck position 7 goes to seat 2.
        hands[i % hands.size()].Add(deck[i]);
    }
    // Several people play here: no seat's going out ends the match, which goes on to its last player.
    m_record = bots::TableRecord::Dealt(hands, -1);
    m_dealt = hands;
    m_plays.clear();
    bots::SeatLevels levels{};
    for (std::size_t s = 0; s < m_seatInfo.size(); ++s) {
        if (!m_seatInfo[s].person) {
            levels[s] = m_config.level;  // the table shows the computer players' level
        }
    }
    m_record->ShowLevels(levels);
    const rules::TableState* state = &m_record->State();
    m_phase = Phase::Playing;
    ++m_revision;
    KeepTrickStart();
    Log("dealt to " + std::to_string(People()) + " people and " + std::to_string(m_config.seats - People()) +
        " computer players");
    SendPlayers();
    for (int s = 0; s < m_config.seats; ++s) {
        nlohmann::json deal = online::Message("deal");
        // A seat gets its own cards but only the number of everybody else's; other hands must not
        // go into this message.
        deal["hand"] = online::CardsWire(hands[static_cast<std::size_t>(s)]);
        nlohmann::json counts = nlohmann::json::array();
        for (const rules::CardSet& hand : hands) {
            counts.push_back(hand.Count());
        }
        deal["counts"] = counts;
        deal["first"] = state->ToPlay();
        SendTo(s, deal);
    }
    m_step = Step::Opening;
    m_due = now + Paced(m_config.timings.deal + m_config.timings.opening);
}

// Makes every check before anything changes, so a refusal leaves the table as it was. Lay does not
// check the card again.
Table::Refusal Table::Play(int seat, rules::CardId card, double now) {
    if (m_phase != Phase::Playing || !m_record) {
        return Refusal::NotPlaying;
    }
    const rules::TableState& state = m_record->State();
    // During the pause after a card, ToPlay can already name this seat, yet the step is still
    // Turn: the card is refused until BeginTurn has opened the turn.
    if (seat != state.ToPlay() || m_step != Step::AwaitPerson || !Seat(seat).connected) {
        return Refusal::NotYourTurn;
    }
    if (!state.Hand(seat).Contains(card)) {
        return Refusal::NotInHand;
    }
    if (!state.Legal().Contains(card)) {
        return Refusal::NotLegal;
    }
    Lay(seat, card, false, now);
    return Refusal::None;
}

// Before the deal the seat is emptied and somebody else can take it; in a running match it keeps
// its name and person flag, so that Back can return it. A second call for a seat already away does
// nothing.
void Table::Away(int seat, double now) {
    SeatInfo& info = m_seatInfo[static_cast<std::size_t>(seat)];
    if (!info.connected) {
        return;
    }
    info.connected = false;
    Log(info.name + " at seat " + std::to_string(seat) + " is away: a computer player takes the seat");
    if (m_phase == Phase::Filling) {
        info = SeatInfo{};  // nobody waits for a player who left before the deal
        ++m_revision;
        SendPlayers();
        return;
    }
    SendPlayers();
    if (m_step == Step::AwaitPerson && m_record && m_record->State().ToPlay() == seat) {
        m_step = Step::BotPlays;
        // Only ever brings the deadline forward: with 20 seconds left and a computer's pause of 1,
        // the card comes after 1 second; with 0.5 left, it still comes after 0.5.
        m_due = std::min(m_due, now + Paced(m_config.timings.bot));
    }
}

// Sends the whole View, because SendTo dropped whatever was meant for the seat while it was away.
// Connected has to be set first, or the View would be dropped as well.
void Table::Back(int seat, double now) {
    SeatInfo& info = m_seatInfo[static_cast<std::size_t>(seat)];
    // Somebody already connected gets a fresh View and nothing else, so asking again does not
    // restart or lengthen a turn.
    if (!info.person || info.connected) {
        SendTo(seat, View(seat));
        return;
    }
    info.connected = true;
    Log(info.name + " is back at seat " + std::to_string(seat));
    SendPlayers();
    SendTo(seat, View(seat));
    if (m_step == Step::BotPlays && m_record && m_record->State().ToPlay() == seat) {
        // The turn is his again, within the time the turn had from its start.
        m_step = Step::AwaitPerson;
        // A turn begun at 100 with 30 seconds and taken back at 112 ends at 130, leaving 18.
        // Leaving and returning therefore gains no time; the max keeps the deadline from lying in
        // the past.
        m_due = std::max(now, m_turnStarted + m_config.turnSeconds);
        nlohmann::json legal = online::Message("turn");
        legal["seat"] = seat;
        legal["seconds"] = std::max(0.0, m_due - now);
        legal["legal"] = online::CardsWire(m_record->State().Legal());
        SendTo(seat, legal);
    }
}

void Table::Advance(double now) {
    // Each step schedules the next; a bounded loop plays every step due by now.
    for (int guard = 0; guard < 256 && m_due <= now && m_phase != Phase::Over; ++guard) {
        // Steps run at the time they were due, not at the time of the call. If a step due at 10 is
        // handled at 12 and is followed by a pause of 1, the next is due at 11 and runs in the
        // same call.
        const double at = m_due;
        switch (m_step) {
        case Step::Fill:
            Deal(at);
            break;
        case Step::Opening:
            // The opening card is laid for whoever is to play, person or computer, with no turn
            // message and no choice.
            Lay(m_record->State().ToPlay(), rules::kAceOfSpades, false, at);
            break;
        case Step::Turn:
            BeginTurn(at);
            break;
        case Step::BotPlays: {
            const int seat = m_record->State().ToPlay();
            Lay(seat, BotChoice(seat, m_config.level), false, at);
            break;
        }
        case Step::AwaitPerson: {
            const int seat = m_record->State().ToPlay();
            // An absent-minded person's card is chosen at Medium whatever the table's level, which
            // applies to the computer players and to seats whose person is away.
            const rules::CardId card = BotChoice(seat, bots::Level::Medium);
            Log("seat " + std::to_string(seat) + "'s time ran out: the server laid " + online::CardWire(card));
            nlohmann::json notice = online::Message("notice");
            notice["code"] = "turn-time";
            notice["text"] = "Your time ran out: " + online::CardWire(card) + " was laid for you.";
            // Queued ahead of Lay, so the client has the explanation before the play message
            // marked "auto".
            SendTo(seat, notice);
            Lay(seat, card, true, at);
            break;
        }
        case Step::None:
            m_due = kNever;
            break;
        }
    }
}

// Opens the turn of whoever the record says is next. The connection decides who acts: a person who
// is away is treated like a computer player, with the short pause in place of turnSeconds.
void Table::BeginTurn(double now) {
    const rules::TableState& state = m_record->State();
    const int seat = state.ToPlay();
    // Back measures the remaining time from this moment.
    m_turnStarted = now;
    const bool person = Seat(seat).connected;
    m_step = person ? Step::AwaitPerson : Step::BotPlays;
    m_due = now + (person ? m_config.turnSeconds : Paced(m_config.timings.bot));
    nlohmann::json turn = online::Message("turn");
    turn["seat"] = seat;
    turn["seconds"] = person ? m_config.turnSeconds : 0.0;
    for (int s = 0; s < m_config.seats; ++s) {
        if (s == seat) {
            nlohmann::json own = turn;
            // The legal cards go to the player alone, since they would tell the others something
            // about the hand.
            own["legal"] = online::CardsWire(state.Legal());
            SendTo(s, own);
        } else {
            SendTo(s, turn);
        }
    }
}

rules::CardId Table::BotChoice(int seat, bots::Level level) {
    const bots::Observation observation = m_record->Observe(seat);
    // The counter gives each decision its own seed. Snapshot keeps it, so a restored table carries
    // on from the same count and does not reuse earlier seeds.
    const std::uint64_t seed = bots::MixSeed(m_config.seed, ++m_decisions);
    if (level == bots::Level::Easy) {
        const rules::CardSet legal = observation.Legal();
        bots::Rng rng(seed);
        // Easy picks any legal card at random, without looking at the rest of the observation.
        auto it = legal.begin();
        std::advance(it, rng.Below(static_cast<std::uint32_t>(legal.Count())));
        return *it;
    }
    return bots::Decide(level, observation, seed);
}

// The one way a card enters a running match, whether from Play or from Advance. The record is
// updated first, since the messages, the pause and the end of the match all follow from its
// outcome. The caller must have made sure that the card is legal.
void Table::Lay(int seat, rules::CardId card, bool automatic, double now) {
    const rules::PlayOutcome outcome = m_record->Play(card);
    ++m_revision;
    m_plays.push_back(card);
    m_trickCards.push_back(card);
    if (outcome.kind != rules::PlayOutcome::Kind::Next) {
        // Any outcome but Next closes the trick. The count rises before KeepTrickStart, which
        // stores it and empties m_trickCards, so the closing card remains in m_plays only.
        ++m_tricks;
        KeepTrickStart();
    }
    nlohmann::json play = online::Message("play");
    play["seat"] = seat;
    play["card"] = online::CardWire(card);
    play["auto"] = automatic;
    SendAll(play);
    const Timings& t = m_config.timings;
    double pause = t.pass;
    if (outcome.kind == rules::PlayOutcome::Kind::Cut) {
        nlohmann::json krosh = online::Message("krosh");
        krosh["taker"] = outcome.taker;
        krosh["cards"] = online::CardsWire(outcome.trick.Cards());
        SendAll(krosh);
        Log("Krosh: seat " + std::to_string(outcome.taker) + " picks up " + std::to_string(outcome.trick.Size()) + " cards");
        // The pause grows with the pile so that clients can show each card: with a banner of 1,
        // 0.2 per card, a lead of 0.5 and 4 cards it is 2.3, before Paced.
        pause = t.kroshBanner + t.kroshCard * static_cast<double>(outcome.trick.Size()) + t.kroshLead;
    } else if (outcome.kind == rules::PlayOutcome::Kind::Discard) {
        nlohmann::json discard = online::Message("discard");
        discard["winner"] = outcome.taker;
        SendAll(discard);
        pause = t.discard;
    }
    // Sent after the krosh or discard message, so clients have seen the trick end before a seat
    // goes out.
    for (const int out : outcome.out.Seats()) {
        nlohmann::json message = online::Message("out");
        message["seat"] = out;
        SendAll(message);
        Log(Seat(out).name + " at seat " + std::to_string(out) + " is out");
    }
    if (outcome.matchOver) {
        const rules::Places& places = m_record->State().Result();
        nlohmann::json result = online::Message("result");
        result["winner1"] = places.winner1;
        result["winner2"] = places.winner2;
        result["dorrik"] = places.dorrik;
        result["finished"] = SeatsJson(m_record->State().Finished());
        SendAll(result);
        Log("over: winners " + std::to_string(places.winner1) + " and " + std::to_string(places.winner2) +
            ", Dorrik " + std::to_string(places.dorrik));
        // Phase Over makes Play refuse and Advance stop. The return matters: the lines below would
        // schedule another turn.
        m_phase = Phase::Over;
        m_step = Step::None;
        m_due = kNever;
        return;
    }
    m_step = Step::Turn;
    m_due = now + Paced(pause);
}

nlohmann::json Table::Players() const {
    nlohmann::json players = nlohmann::json::array();
    for (const SeatInfo& info : m_seatInfo) {
        // Null marks a seat still open. After the deal a seat without a person is a computer
        // player and is listed by name.
        if (!info.person && m_phase == Phase::Filling) {
            players.push_back(nullptr);
        } else {
            players.push_back({{"name", info.name}, {"person", info.person}, {"connected", info.connected}});
        }
    }
    return players;
}

void Table::SendPlayers() {
    nlohmann::json table = online::Message("table");
    table["table"] = m_id;
    table["code"] = m_config.code;
    table["seats"] = m_config.seats;
    table["stake"] = m_config.stake;
    table["level"] = bots::LevelName(m_config.level);
    table["players"] = Players();
    table["started"] = m_phase != Phase::Filling;
    for (int s = 0; s < m_config.seats; ++s) {
        // Copied for each seat because "you" differs; the rest of the message is the same for all.
        nlohmann::json own = table;
        own["you"] = s;
        SendTo(s, own);
    }
}

// Empty until the cards are dealt, as there is no record to observe.
std::optional<bots::Observation> Table::Observe(int seat) const {
    if (!m_record) {
        return std::nullopt;
    }
    return m_record->Observe(seat);
}

// Everything one seat may know, enough for a client to rebuild its screen from nothing. The card
// fields come from the seat's own Observation and not from the TableState, which holds all hands.
nlohmann::json Table::View(int seat) const {
    nlohmann::json view = online::Message("state");
    view["table"] = m_id;
    view["code"] = m_config.code;
    view["seats"] = m_config.seats;
    view["stake"] = m_config.stake;
    view["level"] = bots::LevelName(m_config.level);
    view["you"] = seat;
    view["players"] = Players();
    view["started"] = m_phase != Phase::Filling;
    // Before the deal the message ends here, so clients must expect the card fields to be missing.
    if (!m_record) {
        return view;
    }
    const bots::Observation o = m_record->Observe(seat);
    view["hand"] = online::CardsWire(o.hand);
    nlohmann::json counts = nlohmann::json::array();
    nlohmann::json known = nlohmann::json::array();
    nlohmann::json laid = nlohmann::json::array();
    nlohmann::json pickedUp = nlohmann::json::array();
    nlohmann::json voids = nlohmann::json::array();
    for (int s = 0; s < o.seats; ++s) {
        const auto i = static_cast<std::size_t>(s);
        counts.push_back(o.cards[i]);
        known.push_back(online::CardsWire(o.known[i]));
        laid.push_back(online::CardsWire(o.laid[i]));
        pickedUp.push_back(online::CardsWire(o.pickedUp[i]));
        voids.push_back(o.voids[i]);
    }
    view["counts"] = counts;
    view["known"] = known;
    view["laid"] = laid;
    view["pickedUp"] = pickedUp;
    view["voids"] = voids;
    view["trick"] = TrickJson(o.trick);
    view["inGame"] = SeatsJson(o.inGame);
    view["finished"] = SeatsJson(o.finished);
    view["discarded"] = online::CardsWire(o.discarded);
    view["firstTrick"] = o.firstTrick;
    view["opening"] = o.opening;
    view["toPlay"] = o.toPlay;
    nlohmann::json plays = nlohmann::json::array();
    for (const bots::PastPlay& play : o.plays) {
        plays.push_back({play.seat, online::CardWire(play.card)});
    }
    view["plays"] = plays;
    view["playsFromDeal"] = o.playsFromDeal;
    view["over"] = m_phase == Phase::Over;
    if (m_phase == Phase::Over) {
        const rules::Places& places = m_record->State().Result();
        view["result"] = {{"winner1", places.winner1}, {"winner2", places.winner2}, {"dorrik", places.dorrik}};
    }
    return view;
}

// Serialises once and queues the same text for each connected seat, so nothing private to one seat
// belongs in the message.
void Table::SendAll(const nlohmann::json& message) {
    const std::string text = message.dump();
    for (int s = 0; s < m_config.seats; ++s) {
        if (Seat(s).connected) {
            m_out.push_back(Delivery{s, text});
        }
    }
}

// Drops the message when the seat is not connected; nothing is kept for later, and Back makes up
// for it with a View.
void Table::SendTo(int seat, const nlohmann::json& message) {
    if (Seat(seat).connected) {
        m_out.push_back(Delivery{seat, message.dump()});
    }
}

void Table::Log(const std::string& line) { m_log.push_back("table " + m_id + ": " + line); }

// Hands over the queue in the order it was filled and leaves it empty, so each message is fetched
// once.
std::vector<Delivery> Table::TakeDeliveries() { return std::exchange(m_out, {}); }

std::vector<std::string> Table::TakeLog() { return std::exchange(m_log, {}); }

}  // namespace server

namespace server {

namespace {

nlohmann::json CardIds(const std::vector<rules::CardId>& cards) {
    nlohmann::json out = nlohmann::json::array();
    for (const rules::CardId card : cards) {
        out.push_back(online::CardWire(card));
    }
    return out;
}

/// The cards of a snapshot's array; throws (caught by Restore) for anything else.
rules::CardSet SetOf(const nlohmann::json& cards) {
    const auto set = online::ParseCardsWire(cards);
    if (!set) {
        throw std::invalid_argument("not a list of cards");
    }
    return *set;
}

// Snapshot and Restore turn a Step into a name and back by its position here, so the order must
// follow the enum's.
constexpr std::array kStepNames{"fill", "opening", "turn", "await-person", "bot-plays", "none"};

}  // namespace

// Records the position at the start of a trick, for the snapshot and for Restore's check. It holds
// every hand, so it must not reach a client. Called after the deal and after each finished trick.
void Table::KeepTrickStart() {
    const rules::TableState& state = m_record->State();
    const bots::Observation seen = m_record->Observe(0);  // what every seat has seen alike
    nlohmann::json hands = nlohmann::json::array();
    nlohmann::json known = nlohmann::json::array();
    nlohmann::json laid = nlohmann::json::array();
    nlohmann::json pickedUp = nlohmann::json::array();
    nlohmann::json voids = nlohmann::json::array();
    for (int s = 0; s < m_config.seats; ++s) {
        const auto i = static_cast<std::size_t>(s);
        hands.push_back(online::CardsWire(state.Hand(s)));
        known.push_back(online::CardsWire(seen.known[i]));
        laid.push_back(online::CardsWire(seen.laid[i]));
        pickedUp.push_back(online::CardsWire(seen.pickedUp[i]));
        voids.push_back(seen.voids[i]);
    }
    m_trickStart = {{"hands", hands},
                    {"discarded", online::CardsWire(state.Discarded())},
                    {"finished", SeatsJson(state.Finished())},
                    {"toPlay", state.ToPlay()},
                    {"firstTrick", state.FirstTrick()},
                    {"opening", state.Opening()},
                    {"known", known},
                    {"voids", voids},
                    {"laid", laid},
                    {"pickedUp", pickedUp},
                    {"tricks", m_tricks}};
    // The cards kept here are those laid since the position just recorded, so both must change
    // together.
    m_trickCards.clear();
}

nlohmann::json Table::Snapshot(double now) const {
    nlohmann::json names = nlohmann::json::array();
    nlohmann::json persons = nlohmann::json::array();
    for (const SeatInfo& info : m_seatInfo) {
        names.push_back(info.name);
        persons.push_back(info.person);
    }
    // The deadline is stored as the time left, so Restore can add it to its own now: due at 130
    // and saved at 112 gives 18. An overdue step gives 0, and -1 stands for no deadline, as JSON
    // has no infinity.
    nlohmann::json out = {
        {"seats", m_config.seats},
        {"stake", m_config.stake},
        {"level", bots::LevelName(m_config.level)},
        {"fillSeconds", m_config.fillSeconds},
        {"turnSeconds", m_config.turnSeconds},
        {"pace", m_config.pace},
        {"seed", m_config.seed},
        {"code", m_config.code},
        {"names", names},
        {"persons", persons},
        {"phase", m_phase == Phase::Filling ? "filling" : m_phase == Phase::Playing ? "playing" : "over"},
        {"step", kStepNames[static_cast<std::size_t>(m_step)]},
        {"dueIn", std::isfinite(m_due) ? std::max(0.0, m_due - now) : -1.0},
        {"decisions", m_decisions},
    };
    // A table still filling has no record, and these fields are left out; Restore does not read
    // them in that phase.
    if (m_record) {
        out["match"] = m_trickStart;
        out["trick"] = CardIds(m_trickCards);
        nlohmann::json dealt = nlohmann::json::array();
        for (const rules::CardSet& hand : m_dealt) {
            dealt.push_back(online::CardsWire(hand));
        }
        out["dealt"] = dealt;
        out["plays"] = CardIds(m_plays);
    }
    return out;
}

// Builds a table from a snapshot, or returns null with the reason in why. A missing field or a
// wrong type throws inside the try and ends up there too, so callers need not catch it.
std::unique_ptr<Table> Table::Restore(const std::string& id, const nlohmann::json& snapshot, double now,
                                      std::string& why) {
    try {
        TableConfig config;
        config.seats = snapshot.at("seats").get<int>();
        config.stake = snapshot.at("stake").get<int>();
        const auto level = bots::ParseLevel(snapshot.at("level").get<std::string>());
        config.fillSeconds = snapshot.at("fillSeconds").get<double>();
        config.turnSeconds = snapshot.at("turnSeconds").get<double>();
        config.pace = snapshot.at("pace").get<double>();
        config.seed = snapshot.at("seed").get<std::uint64_t>();
        config.code = snapshot.at("code").get<std::string>();
        const std::string phase = snapshot.at("phase").get<std::string>();
        const auto names = snapshot.at("names").get<std::vector<std::string>>();
        const auto persons = snapshot.at("persons").get<std::vector<bool>>();
        // Checked before the table is made, because the seat count sizes its vectors and indexes
        // the names. A finished match is refused, as there is nothing to go on with.
        if (config.seats < rules::kMinSeats || config.seats > rules::kMaxSeats || !level || phase == "over" ||
            names.size() != static_cast<std::size_t>(config.seats) || persons.size() != names.size()) {
            why = "the seats, level or phase are not a table's";
            return nullptr;
        }
        config.level = *level;
        auto table = std::unique_ptr<Table>(new Table(id, config, now));
        // Removes the constructor's "created" line, which would be wrong for a table taken over.
        table->m_log.clear();
        for (std::size_t s = 0; s < names.size(); ++s) {
            // Everybody is away until he comes back: computer players keep the seats meanwhile.
            table->m_seatInfo[s] = SeatInfo{names[s], static_cast<bool>(persons[s]), false};
        }
        const std::string step = snapshot.at("step").get<std::string>();
        const auto named = std::find(kStepNames.begin(), kStepNames.end(), step);
        if (named == kStepNames.end()) {
            why = "no such step: " + step.substr(0, 20);
            return nullptr;
        }
        table->m_step = static_cast<Step>(named - kStepNames.begin());
        const double dueIn = snapshot.at("dueIn").get<double>();
        // Replaces the fill deadline set by the constructor: 18 seconds left and a takeover at 50
        // give 68.
        table->m_due = dueIn < 0.0 ? kNever : now + dueIn;
        table->m_decisions = snapshot.at("decisions").get<std::uint64_t>();
        if (phase == "filling") {
            // Seats with a person stay reserved although nobody is connected, since FreeSeats
            // looks at person alone; the others are open again and lose their names.
            for (SeatInfo& info : table->m_seatInfo) {
                if (!info.person) {
                    info.name.clear();
                }
            }
            table->m_step = Step::Fill;
            table->Log("taken over while filling: " + std::to_string(table->People()) + " people seated");
            return table;
        }
        if (!table->RestoreMatch(snapshot, why)) {
            return nullptr;
        }
        table->m_phase = Phase::Playing;
        if (table->m_step == Step::AwaitPerson) {
            // The deadline is kept, so the computer player waits out what was left of the person's
            // time, and Back can still return the turn before then.
            table->m_step = Step::BotPlays;  // the person is away now
        }
        if (table->m_step == Step::Fill || table->m_step == Step::None) {
            why = "a dealt table waits for nothing";
            return nullptr;
        }
        // The old start is not in the snapshot, so a person who returns in this turn has
        // turnSeconds counted from the takeover: at 50 with 30 seconds, until 80.
        table->m_turnStarted = now;
        table->Log("taken over: " + std::to_string(table->m_tricks) + " tricks played, " +
                   std::to_string(table->m_trickCards.size()) + " cards of this trick laid");
        return table;
    } catch (const std::exception& e) {
        why = e.what();
        return nullptr;
    }
}

bool Table::RestoreMatch(const nlohmann::json& snapshot, std::string& why) {
    // The match is played again from its deal, card by card, so that every seat (and every
    // computer player) remembers it whole; it must come to the trick's start the snapshot kept.
    std::vector<rules::CardSet> dealt;
    for (int s = 0; s < m_config.seats; ++s) {
        // at() throws when there are fewer hands than seats, and Restore turns that into a
        // refusal.
        dealt.push_back(SetOf(snapshot.at("dealt").at(static_cast<std::size_t>(s))));
    }
    m_record = bots::TableRecord::Dealt(dealt, -1);
    if (!m_record) {
        why = "the hands dealt are not one deck";
        return false;
    }
    m_dealt = dealt;
    bots::SeatLevels levels{};
    for (std::size_t s = 0; s < m_seatInfo.size(); ++s) {
        if (!m_seatInfo[s].person) {
            levels[s] = m_config.level;
        }
    }
    m_record->ShowLevels(levels);
    m_tricks = 0;
    // Sets the start of the first trick, so a snapshot taken before any trick ended has something
    // to compare with.
    KeepTrickStart();
    for (const nlohmann::json& text : snapshot.at("plays")) {
        const auto card = online::ParseCardWire(text.get<std::string>());
        // Each card is checked before it is played, since the snapshot is outside data. Over is
        // asked first, so Legal is not consulted once the match has ended.
        if (!card || m_record->State().Over() || !m_record->State().Legal().Contains(*card)) {
            why = "a card laid is not one the rules let be laid";
            m_record.reset();
            return false;
        }
        // Plays on the record directly and not through Lay, so the replay queues no messages and
        // leaves the step and deadline alone.
        const rules::PlayOutcome outcome = m_record->Play(*card);
        m_plays.push_back(*card);
        m_trickCards.push_back(*card);
        if (outcome.kind != rules::PlayOutcome::Kind::Next) {
            ++m_tricks;
            KeepTrickStart();
        }
    }
    // If two tricks ended within the first 7 plays and 9 were made, m_trickStart must equal the
    // position after the seventh and m_trickCards the last two. Any difference means that the
    // snapshot's parts do not belong together.
    if (m_record->State().Over() || m_trickStart != snapshot.at("match") || CardIds(m_trickCards) != snapshot.at("trick")) {
        why = "the cards laid do not lead to the trick kept";
        m_record.reset();
        return false;
    }
    return true;
}

}  // namespace server
