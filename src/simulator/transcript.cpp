/*
 * Turns what happens at the card table into counts and, if asked, a transcript with one JSON
 * object per line. The recorder registers itself with the table and the match handler, which then
 * call it for each event. Beginning a match resets the tally and the clock that later events are
 * stamped with, so it has to come before them. Events update the tally whether or not a transcript
 * is kept, and the lines go to a file or to memory, never to both.
 */
#include "simulator/transcript.hpp"

#include "match/game_handler.hpp"
#include "platform/core/world.hpp"
#include "state/match_save.hpp"
#include "state/table_settings.hpp"
#include "table/setup_table.hpp"
#include "table/single_card_info.hpp"

#include <cmath>
#include <cstdio>

namespace app {
namespace {

std::string CardList(rules::CardSet cards) {
    std::string out = "[";
    // The length test tells whether a card is already in: the opening bracket alone makes the
    // length 1.
    for (const rules::CardId id : cards) {
        out += (out.size() > 1 ? ",\"" : "\"") + rules::CardText(rules::CardOf(id)) + '"';
    }
    return out + ']';
}

std::string SeatList(const rules::SeatList& seats) {
    std::string out = "[";
    for (std::size_t i = 0; i < seats.Size(); ++i) {
        out += (i > 0 ? "," : "") + std::to_string(seats[i]);
    }
    return out + ']';
}

std::string CardList(const std::vector<const SingleCardInfo*>& cards) {
    std::string out = "[";
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        // A missing card is written as "?" so that the list keeps its length and positions.
        out += '"' + (cards[i] != nullptr ? CardText(*cards[i]) : std::string("?")) + '"';
    }
    return out + ']';
}

// Gives -1 when no table exists, so a late event can still be recorded.
int SeatOf(const platform::GameObject* player) {
    const setupTable* table = setupTable::Instance();
    return table != nullptr ? table->SeatOf(player) : -1;
}

}  // namespace

std::string CardText(const SingleCardInfo& card) { return rules::CardText(RulesCard(card)); }

// Milliseconds at most, without trailing zeros: 12.5 gives "12.5" and 3 gives "3". JSON has no
// infinity or NaN, so those become 0.
std::string SecondsText(double seconds) {
    if (!std::isfinite(seconds)) {
        return "0";
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", seconds);
    std::string text = buffer;
    // The decimal point stops this loop, so 100.000 is cut to 100 and not to 1.
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    // A tiny negative such as -0.0001 prints as -0.000 and is trimmed to -0.
    return text == "-0" ? "0" : text;
}

MatchRecorder::MatchRecorder() {
    // The table and the handler now point at this object, so it must stay at the same address
    // until it is destroyed.
    setupTable::SetEventSink(this);
    GameHandler::SetMatchEndObserver([this](const GameHandler& handler) { OnResult(handler); });
}

MatchRecorder::~MatchRecorder() {
    // Another recorder may have taken over the sink since; its registration is left alone. The end
    // observer is cleared in either case.
    if (setupTable::EventSink() == this) {
        setupTable::SetEventSink(nullptr);
    }
    GameHandler::SetMatchEndObserver({});
}

bool MatchRecorder::OpenTranscript(const std::string& path, std::string* error) {
    std::string cause;
    if (!m_file.Open(path, &cause)) {
        *error = "could not write the transcript " + cause;
        return false;
    }
    m_toFile = true;
    return true;
}

bool MatchRecorder::CloseTranscript(std::string* error) {
    if (!m_toFile) {
        return true;
    }
    // Cleared before closing, so that a second call does nothing and later events no longer reach
    // the file.
    m_toFile = false;
    std::string cause;
    if (!m_file.Close(&cause)) {
        *error = "could not write the transcript " + cause;
        return false;
    }
    return true;
}

void MatchRecorder::KeepTranscript() { m_toMemory = true; }

std::string MatchRecorder::TakeTranscript() {
    std::string text = m_memory.str();
    // Emptied so that the next match's text does not begin with this one's.
    m_memory.str({});
    return text;
}

// World time since the start, divided by the table's speed: from 10 to 30 at speed 2 is 10
// seconds. Before the first match it is 0.
double MatchRecorder::Now() const { return m_world != nullptr ? (m_world->time() - m_start) / m_speed : 0.0; }

void MatchRecorder::BeginMatch(const platform::World& world, int players, std::uint64_t seed) {
    m_world = &world;
    // The start, the speed and the tally are set before the first line is written, because that
    // line already carries a time.
    m_start = world.time();
    m_speed = static_cast<double>(TableSettings::SpeedFactor());
    const setupTable* table = setupTable::Instance();
    // Remembered so that `Watch` can tell a new table from the one being recorded.
    m_table = table != nullptr ? table->InstanceId() : 0;
    m_tally = MatchTally{};
    m_tally.players = players;
    m_tally.seed = seed;
    if (const MatchSave* pending = PendingMatch::Get(); pending != nullptr && !pending->dealing) {
        return;  // a continued match begins with its `resume` event (one not yet dealt, as any)
    }
    Line("match", ",\"players\":" + std::to_string(players) + ",\"seed\":" + std::to_string(seed));
}

void MatchRecorder::Watch(const platform::World& world, std::uint64_t seed) {
    const setupTable* table = setupTable::Instance();
    // Can be called again and again: a match begins only when the table's id differs from the
    // remembered one, so each new table starts once.
    if (table == nullptr || table->InstanceId() == m_table) {
        return;
    }
    BeginMatch(world, table->playersAmount, seed);
}

void MatchRecorder::Line(const std::string& event, const std::string& rest) {
    // Checked before the text is put together, so a run without a transcript skips that work.
    if (!m_toFile && !m_toMemory) {
        return;
    }
    const std::string line = "{\"t\":" + SecondsText(Now()) + ",\"ev\":\"" + event + '"' + rest + "}\n";
    if (m_toFile) {
        m_file.Write(line);  // a failure is kept and reported when the file is closed
    } else {
        m_memory << line;
    }
}

void MatchRecorder::OnDeal(const std::vector<std::vector<const SingleCardInfo*>>& hands) {
    std::string list = ",\"hands\":[";
    // The hands may cover more seats than are in play; only the first `players` are listed. If the
    // count is not known, all are.
    const std::size_t seats = m_tally.players > 0 ? std::min(hands.size(), static_cast<std::size_t>(m_tally.players))
                                                  : hands.size();
    for (std::size_t s = 0; s < seats; ++s) {
        list += (s > 0 ? "," : "") + CardList(hands[s]);
    }
    Line("deal", list + ']');
}

void MatchRecorder::OnTurn(int seat) { Line("turn", ",\"seat\":" + std::to_string(seat)); }

void MatchRecorder::OnPlay(int seat, const SingleCardInfo& card) {
    Line("play", ",\"seat\":" + std::to_string(seat) + ",\"card\":\"" + CardText(card) + '"');
}

void MatchRecorder::OnKrosh(int receiverSeat) {
    ++m_tally.kroshes;
    Line("krosh", ",\"receiver\":" + std::to_string(receiverSeat));
}

void MatchRecorder::OnPickup(int seat, const std::vector<const SingleCardInfo*>& cards) {
    // A trick ends either by being picked up or by being discarded, so both events count one.
    ++m_tally.tricks;
    Line("pickup", ",\"seat\":" + std::to_string(seat) + ",\"cards\":" + CardList(cards));
}

void MatchRecorder::OnDiscard(const std::vector<const SingleCardInfo*>& cards) {
    ++m_tally.tricks;
    m_tally.cardsDiscarded += static_cast<int>(cards.size());
    Line("discard", ",\"cards\":" + CardList(cards));
}

// Writes the whole position, since the events that led to it are not in this transcript. The seed
// comes from the tally, so the match must have begun first; the counts do not include what was
// played before the save.
void MatchRecorder::OnResume(const MatchSave& save) {
    const std::optional<rules::TableState> table = save.Table();
    if (!table) {
        return;  // the table refuses such a match before it is told
    }
    const rules::TableState& state = *table;
    std::string hands;
    std::string known;
    for (int s = 0; s < state.Seats(); ++s) {
        // The table state lists its seats from 0, so a hand's position in the list is its seat
        // number.
        hands += (s > 0 ? "," : "") + CardList(state.Hand(s));
        known += (s > 0 ? "," : "") + CardList(state.PickedUp(s));
    }
    Line("resume", ",\"players\":" + std::to_string(state.Seats()) + ",\"seed\":" + std::to_string(m_tally.seed) +
                       ",\"hands\":[" + hands + "],\"discarded\":" + CardList(state.Discarded()) + ",\"pickedUp\":[" +
                       known + "],\"finished\":" + SeatList(state.Finished()) + ",\"toPlay\":" +
                       std::to_string(state.ToPlay()) + ",\"firstTrick\":" + (state.FirstTrick() ? "true" : "false"));
}

void MatchRecorder::OnOut(int seat) { Line("out", ",\"seat\":" + std::to_string(seat)); }

void MatchRecorder::OnResult(const GameHandler& handler) {
    m_tally.ended = true;
    // Taken at once, so the tally keeps the time of the end even if the world runs on.
    m_tally.endSeconds = Now();
    m_tally.winners.clear();
    // There are at most two winners; an empty place is skipped, so the list may be shorter or
    // empty.
    for (const platform::GameObject* w : {handler.Winner1.get(), handler.Winner2.get()}) {
        if (w != nullptr) {
            m_tally.winners.push_back(SeatOf(w));
        }
    }
    // No seat is recorded as -1, which cannot be mistaken for the user's seat 0.
    m_tally.dorrik = handler.Dorrik ? SeatOf(handler.Dorrik.get()) : -1;
    std::string winners = "[";
    for (std::size_t i = 0; i < m_tally.winners.size(); ++i) {
        winners += (i > 0 ? "," : "") + std::to_string(m_tally.winners[i]);
    }
    Line("result", ",\"winners\":" + winners + "],\"dorrik\":" + std::to_string(m_tally.dorrik));
}

}  // namespace app
