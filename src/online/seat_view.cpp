/*
 * Folds server messages, one at a time, into the observation of a single seat and writes
 * transcript lines for the game events as they arrive. Each message is applied against a saved
 * copy of the view, so a branch may change members before its last check and still refuse the
 * message. A "table" or "state" message has to come first, because it sets the seat count and own
 * seat that the other branches rely on. The observation keeps the server's seat numbers; seats are
 * turned only for the transcript.
 */
#include "online/seat_view.hpp"

#include "online/protocol.hpp"

#include <utility>

namespace online {

namespace {

// Reads a seat the message cannot do without: a missing key, a non-integer or a number outside 0
// to seats - 1 all give nothing, and the callers then refuse the message.
std::optional<int> SeatOf(const nlohmann::json& message, const char* key, int seats) {
    const auto it = message.find(key);
    if (it == message.end() || !it->is_number_integer()) {
        return std::nullopt;
    }
    const int seat = it->get<int>();
    return seat >= 0 && seat < seats ? std::optional(seat) : std::nullopt;
}

// Lenient where SeatOf is strict: unusable entries are skipped and the rest kept, so [2, -1, "x",
// 0] gives 2, 0. Anything but an array gives an empty list.
rules::SeatList ListOf(const nlohmann::json& seats) {
    rules::SeatList list;
    if (seats.is_array()) {
        for (const auto& s : seats) {
            if (s.is_number_integer() && s.get<int>() >= 0 && s.get<int>() < rules::kMaxSeats) {
                list.Append(s.get<int>());
            }
        }
    }
    return list;
}

}  // namespace

int SeatView::Turned(int seat) const noexcept {
    // A negative seat passes through, so the -1 of an absent winner stays -1; the zero test keeps
    // the modulo below from dividing by zero.
    if (seat < 0 || m_o.seats == 0) {
        return seat;
    }
    // Adding the seat count keeps the left side of % from going negative. With 4 seats and own
    // seat 2, seat 1 becomes (1 - 2 + 4) % 4 = 3 and seat 2 becomes 0.
    return (seat - m_o.seat + m_o.seats) % m_o.seats;
}

bool SeatView::Apply(const nlohmann::json& message) {
    // The copy includes the transcript, so a refused message leaves no line behind either.
    SeatView before = *this;
    bool taken = false;
    try {
        taken = ApplyChecked(message);
    } catch (const nlohmann::json::exception&) {
        taken = false;  // a member of the wrong type: the message is not taken
    }
    if (!taken) {
        *this = std::move(before);
    }
    return taken;
}

bool SeatView::ApplyChecked(const nlohmann::json& m) {
    // A message that is not a JSON object throws here, which Apply turns into a refusal.
    const std::string type = m.value("type", "");
    if (type == "table" || type == "state") {
        const int seats = m.value("seats", 0);
        const int you = m.value("you", -1);
        // These bounds must hold before anything is stored: both numbers later serve as array
        // indexes and as the modulus of Turned.
        if (seats < rules::kMinSeats || seats > rules::kMaxSeats || you < 0 || you >= seats) {
            return false;
        }
        m_o.seats = seats;
        m_o.seat = you;
        m_o.userSeat = -1;
        const auto level = bots::ParseLevel(m.value("level", ""));
        if (m.contains("players") && m.at("players").is_array()) {
            for (std::size_t s = 0; s < m.at("players").size() && s < m_o.levels.size(); ++s) {
                const nlohmann::json& player = m.at("players")[s];
                // A player without a "person" member counts as a person and so gets no level.
                const bool computer = player.is_object() && !player.value("person", true);
                m_o.levels[s] = computer && level ? level : std::nullopt;  // the table shows computers' level
            }
        }
        // Without a hand only the seating and levels are taken; the cards known so far stay
        // untouched.
        if (type == "table" || !m.contains("hand")) {
            return true;
        }
        // A seat coming back: the whole table as it stands.
        const auto hand = ParseCardsWire(m.at("hand"));
        if (!hand) {
            return false;
        }
        m_o.hand = *hand;
        for (int s = 0; s < seats; ++s) {
            const auto i = static_cast<std::size_t>(s);
            // The checked at() throws when a list is missing or shorter than the seat count, and
            // the whole state is then rolled back.
            m_o.cards[i] = m.at("counts").at(i).get<int>();
            m_o.known[i] = ParseCardsWire(m.at("known").at(i)).value_or(rules::CardSet());
            m_o.laid[i] = ParseCardsWire(m.at("laid").at(i)).value_or(rules::CardSet());
            m_o.pickedUp[i] = ParseCardsWire(m.at("pickedUp").at(i)).value_or(rules::CardSet());
            m_o.voids[i] = static_cast<std::uint8_t>(m.at("voids").at(i).get<int>());
        }
        m_o.trick = rules::Trick();
        for (const auto& play : m.at("trick")) {
            const auto card = ParseCardWire(play.value("card", ""));
            if (card) {
                m_o.trick.Add(play.value("seat", 0), rules::CardOf(*card));
            }
        }
        m_o.inGame = ListOf(m.at("inGame"));
        m_o.finished = ListOf(m.at("finished"));
        m_o.discarded = ParseCardsWire(m.at("discarded")).value_or(rules::CardSet());
        // Own known cards are left out of this union: a pile this seat picked up is in both its
        // known set and its hand, and would make a valid state look contradictory.
        rules::CardSet elsewhere = m_o.discarded;
        for (int s = 0; s < seats; ++s) {
            if (s != you) {
                elsewhere |= m_o.known[static_cast<std::size_t>(s)];
            }
        }
        if (!(elsewhere & m_o.hand).Empty()) {
            return false;  // a card both in this hand and gone or held by another
        }
        m_o.firstTrick = m.value("firstTrick", true);
        m_o.opening = m.value("opening", true);
        m_o.toPlay = m.value("toPlay", -1);
        m_o.plays.clear();
        for (const auto& play : m.at("plays")) {
            // Entries here are [seat, card] pairs, unlike the objects of "trick".
            const auto card = ParseCardWire(play.at(1).get<std::string>());
            const int seat = play.at(0).get<int>();
            if (card && seat >= 0 && seat < seats) {
                m_o.plays.push_back({static_cast<std::int8_t>(seat), *card});
            }
        }
        m_o.playsFromDeal = m.value("playsFromDeal", false);
        // Legal cards come only with a "turn" message, so none are offered until the next one.
        m_legal = {};
        m_dealt = true;
        m_over = m.value("over", false);
        return true;
    }
    if (m_o.seats == 0) {
        return false;
    }
    if (type == "deal") {
        const auto hand = ParseCardsWire(m.at("hand"));
        const auto first = SeatOf(m, "first", m_o.seats);
        // The size has to match exactly, since the loop below indexes "counts" with the unchecked
        // [].
        if (!hand || !first || !m.at("counts").is_array() || m.at("counts").size() != static_cast<std::size_t>(m_o.seats)) {
            return false;
        }
        m_o.hand = *hand;
        m_o.inGame.Clear();
        nlohmann::json others = nlohmann::json::array();
        for (int s = 0; s < m_o.seats; ++s) {
            m_o.cards[static_cast<std::size_t>(s)] = m.at("counts")[static_cast<std::size_t>(s)].get<int>();
            m_o.inGame.Append(s);
        }
        // Walks the seats in turned order, undoing Turned: with 4 seats and own seat 2, t = 0, 1,
        // 2, 3 visits seats 2, 3, 0, 1. The own entry lists cards, the others only a count.
        for (int t = 0; t < m_o.seats; ++t) {
            const int s = (t + m_o.seat) % m_o.seats;
            others.push_back(s == m_o.seat ? CardsWire(*hand) : nlohmann::json(m_o.cards[static_cast<std::size_t>(s)]));
        }
        m_o.toPlay = *first;
        m_o.plays.clear();
        m_o.playsFromDeal = true;
        m_dealt = true;
        Record({{"ev", "deal"}, {"hands", others}});
        return true;
    }
    if (type == "turn") {
        const auto seat = SeatOf(m, "seat", m_o.seats);
        if (!seat) {
            return false;
        }
        m_o.toPlay = *seat;
        // Another seat's turn empties the set, as does a list that cannot be read.
        m_legal = *seat == m_o.seat && m.contains("legal") ? ParseCardsWire(m.at("legal")).value_or(rules::CardSet())
                                                           : rules::CardSet();
        Record({{"ev", "turn"}, {"seat", Turned(*seat)}});
        return true;
    }
    if (type == "play") {
        const auto seat = SeatOf(m, "seat", m_o.seats);
        const auto card = ParseCardWire(m.value("card", ""));
        if (!seat || !card || (*seat == m_o.seat) != m_o.hand.Contains(*card) || m_o.discarded.Contains(*card)) {
            return false;  // only this seat lays the cards it holds, and a discarded card is gone
        }
        const auto i = static_cast<std::size_t>(*seat);
        const rules::Card laid = rules::CardOf(*card);
        // A card off the led suit sets that suit's bit for the seat; a suit of index 2 sets bit
        // value 4. The first card of a trick has no led suit to compare with.
        if (!m_o.trick.Empty() && laid.Type != m_o.trick.Led()) {
            m_o.voids[i] = static_cast<std::uint8_t>(m_o.voids[i] | (1u << rules::SuitIndex(m_o.trick.Led())));
        }
        m_o.trick.Add(*seat, laid);
        m_o.plays.push_back({static_cast<std::int8_t>(*seat), *card});
        m_o.hand.Remove(*card);
        m_o.known[i].Remove(*card);
        m_o.laid[i].Add(*card);
        m_o.cards[i] -= 1;
        m_o.opening = false;
        m_legal = {};
        nlohmann::json line = {{"ev", "play"}, {"seat", Turned(*seat)}, {"card", CardWire(*card)}};
        if (m.value("auto", false)) {
            line["auto"] = true;
        }
        Record(std::move(line));
        return true;
    }
    if (type == "krosh") {
        const auto taker = SeatOf(m, "taker", m_o.seats);
        const auto cards = ParseCardsWire(m.at("cards"));
        // The match with the trick relies on every earlier "play" having been applied; a single
        // missed one makes the pile differ.
        if (!taker || !cards || !(*cards & m_o.hand).Empty() || *cards != m_o.trick.Cards()) {
            return false;  // the pile picked up is the trick on the table
        }
        const auto i = static_cast<std::size_t>(*taker);
        // The pile was laid in the open, so its cards become known as the taker's: a seat with 3
        // cards taking 4 now counts 7.
        m_o.cards[i] += cards->Count();
        m_o.known[i] |= *cards;
        m_o.pickedUp[i] |= *cards;
        if (*taker == m_o.seat) {
            m_o.hand |= *cards;
        }
        m_o.trick = rules::Trick();
        Record({{"ev", "krosh"}, {"taker", Turned(*taker)}, {"cards", CardsWire(*cards)}});
        return true;
    }
    if (type == "discard") {
        // The message's own members are not read: the cards come from the trick, which must
        // therefore be stored and recorded before it is reset.
        m_o.discarded |= m_o.trick.Cards();
        Record({{"ev", "discard"}, {"cards", CardsWire(m_o.trick.Cards())}});
        m_o.trick = rules::Trick();
        m_o.firstTrick = false;
        return true;
    }
    if (type == "out") {
        const auto seat = SeatOf(m, "seat", m_o.seats);
        if (!seat) {
            return false;
        }
        m_o.inGame.Erase(*seat);
        m_o.finished.Append(*seat);
        Record({{"ev", "out"}, {"seat", Turned(*seat)}});
        return true;
    }
    if (type == "result") {
        m_over = true;
        // Kept as received, so its seats are still in the server's numbering, unlike the
        // transcript line below.
        m_result = m;
        m_o.toPlay = -1;
        Record({{"ev", "result"},
                {"winners", {Turned(m.value("winner1", -1)), Turned(m.value("winner2", -1))}},
                {"dorrik", Turned(m.value("dorrik", -1))}});
        return true;
    }
    return true;  // messages that change nothing the seat knows of the cards
}

// A plain json object sorts its keys by name, hence the ordered copy: "ev" leads and the rest
// follow alphabetically, as in {"ev":"play","card":"10H","seat":1}.
void SeatView::Record(const nlohmann::json& line) {
    // The event's name first, as the local table's transcript writes it.
    nlohmann::ordered_json ordered;
    ordered["ev"] = line.at("ev");
    for (const auto& [key, value] : line.items()) {
        if (key != "ev") {
            ordered[key] = value;
        }
    }
    m_transcript.push_back(ordered.dump());
}

std::vector<std::string> SeatView::TakeTranscript() { return std::exchange(m_transcript, {}); }

}  // namespace online
