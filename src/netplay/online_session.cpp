/*
 * Holds one conversation with a game server as a machine of phases. Begin clears the old state,
 * picks the server, loads the kept identity and opens a connection; Step advances the clock, feeds
 * arrived messages to Handle and notices a closed connection. A welcome leads to the ask for a
 * table or back to the one held; accepted table messages update m_view and, apart from plain
 * "table" ones, queue in m_events. A drop, a redirect and Refresh come back the same way: the
 * connection is released, m_reconnecting is raised, and a later Step opens again.
 */
#include "netplay/online_session.hpp"

#include "online/protocol.hpp"
#include "platform/services/log.hpp"
#include "platform/services/storage.hpp"
#include "profile/save_data.hpp"

#include <algorithm>
#include <utility>

namespace netplay {

namespace {

/// The identity the server gave this data folder, shared with the headless client.
constexpr const char* kIdentityFile = "OnlineIdentity.json";

// Lives in memory only, so it ends with the process. Empty means that no server was given for this
// run.
std::string& RunServer() {
    static std::string server;
    return server;
}

/// Trims spaces and line ends around a typed or stored address.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Blank text has no first character to keep; without this return, substr would throw for a
    // start of npos.
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

/// The sentence a refusal of the server gives the player.
std::string Sentence(const std::string& code, const std::string& text) {
    if (code == "no-table") {
        return "No table has that code. Check the six letters and digits with your friend.";
    }
    if (code == "table-full") {
        return "That table is full.";
    }
    if (code == "too-many-joins") {
        return "Too many tries to join a table. Wait a minute and try again.";
    }
    if (code == "replaced") {
        return "This profile sat down at the table from another game.";
    }
    return text.empty() ? "The server refused: " + code : "The server says: " + text;
}

}  // namespace

OnlineSession& OnlineSession::Instance() {
    static OnlineSession session;
    return session;
}

void OnlineSession::SetServerForRun(std::string url) { RunServer() = std::move(url); }

std::string OnlineSession::ServerSetting() {
    // The stored text is checked again on each read, so a file that no longer holds a valid
    // address counts as no setting and Server falls back to the default.
    const std::optional<std::string> kept = platform::Storage::Read(kServerFile);
    const std::string url = kept ? Trimmed(*kept) : std::string();
    return platform::ParseServerAddress(url).valid ? url : std::string();
}

std::string OnlineSession::Server() {
    if (!RunServer().empty()) {
        return RunServer();
    }
    const std::string setting = ServerSetting();
    return setting.empty() ? kDefaultServer : setting;
}

bool OnlineSession::SetServerSetting(const std::string& url, std::string* why) {
    const std::string address = Trimmed(url);
    if (address.empty()) {
        // Empty: back to this machine's server.
        platform::Storage::Delete(kServerFile);
        return true;
    }
    if (!platform::ParseServerAddress(address).valid) {
        if (why != nullptr) {
            *why = "A server address looks like ws://host:7345 or wss://host:7345.";
        }
        return false;
    }
    // The line end added here is trimmed off by ServerSetting. A session already begun keeps the
    // address it copied into m_server; the new one counts from the next Begin.
    if (!platform::Storage::WriteAtomic(kServerFile, address + "\n")) {
        if (why != nullptr) {
            *why = "The setting could not be kept on this device.";
        }
        return false;
    }
    return true;
}

void OnlineSession::Reset() {
    // Closed first, because the assignment below drops the connection. That assignment also puts
    // every other field back to its default, the token, the view and the queued events included.
    if (m_connection) {
        m_connection->Close();
    }
    *this = OnlineSession();
}

void OnlineSession::Begin(OnlineAsk ask) {
    // Must come first, since it would wipe whatever was set before it. The ask is held by value,
    // so it survives the reset.
    Reset();
    m_ask = std::move(ask);
    m_server = Server();
    m_route.emplace(m_server);
    LoadIdentity();
    // Asks from the command line do not pass through JoinTable, so the form is checked here too,
    // before any connection is opened.
    if (m_ask.kind == OnlineAsk::Kind::Join && !online::IsCodeForm(m_ask.code)) {
        Fail("A table's code is six letters and digits, such as K7QM2X.");
        return;
    }
    Open();
}

void OnlineSession::Open() {
    m_phase = Phase::Connecting;
    // Belongs to this connection alone, unlike m_everWelcomed, which stays up across reconnections
    // and tells Dropped whether there is anything to come back to.
    m_welcomed = false;
    m_connection = platform::Connection::Open(m_route ? m_route->Url() : m_server);
    nlohmann::json hello = online::Message("hello");
    hello["name"] = SaveData::Instance()->userName;
    // The kept token goes with every hello, so the server can tell a returning player from a new
    // one. The ask for a table waits for the welcome.
    hello["token"] = m_token;
    m_connection->Send(hello.dump());
}

void OnlineSession::Send(const nlohmann::json& message) {
    // With no connection the message is dropped, not queued: a card played during a reconnection
    // is not sent later.
    if (m_connection) {
        m_connection->Send(message.dump());
    }
}

void OnlineSession::Step(double seconds) {
    if (m_phase == Phase::Idle || m_phase == Phase::Failed) {
        return;
    }
    // Two clocks run here. m_clock times the route and keeps going after the result, while
    // m_waited stops at Over. A negative frame time counts as 0 in both.
    m_clock += std::max(0.0, seconds);
    if (m_phase != Phase::Over) {
        m_waited += std::max(0.0, seconds);
    }
    if (m_reconnecting) {
        // A drop at clock 10.0 with a wait of 0.25 s is tried again on the first Step at 10.25 or
        // later. Until then nothing is polled.
        if (!m_route || m_clock >= m_route->ReadyAt()) {
            m_reconnecting = false;
            Open();
        }
        return;
    }
    if (!m_connection) {
        return;
    }
    for (const std::string& text : m_connection->Poll()) {
        // Parsing with exceptions off turns malformed text into a discarded value, which is not an
        // object and is therefore skipped.
        const nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
        if (message.is_object()) {
            Handle(message);
        }
        if (!m_connection) {
            return;  // the message ended the table
        }
    }
    // Tested after the poll, so messages that arrived before the close are still handled. After
    // the result a close is no loss and starts no reconnection.
    if (m_connection->State() == platform::Connection::Status::Closed && m_phase != Phase::Over) {
        Dropped(m_connection->Error());
    }
}

namespace {

/// A back end's reason as a player reads it: without the library's source location.
std::string Reason(const std::string& why) {
    // Cuts at the first " [": "timed out [net:10]" becomes "timed out".
    const auto detail = why.find(" [");
    return detail == std::string::npos ? why : why.substr(0, detail);
}

}  // namespace

void OnlineSession::Dropped(const std::string& error) {
    const std::string why = Reason(error);
    // Never reached at all: nothing to come back to, so the player hears it at once.
    if (!m_everWelcomed || !m_route) {
        Fail("The server " + m_server + " cannot be reached" + (why.empty() ? "." : ": " + why));
        return;
    }
    // Back-off and the next address: the route's (0.25 s, 0.5 s, 1 s ... at most 8 s).
    m_route->Failed(m_clock);
    if (m_route->GaveUp(m_clock)) {
        Fail("The server " + m_server + " cannot be reached" + (why.empty() ? "." : ": " + why));
        return;
    }
    // The phase is left alone here: it stays Playing or Seated until Open sets Connecting, and
    // meanwhile Reconnecting() tells the screens of the drop.
    m_reconnecting = true;
    m_connection.reset();
    platform::Log::Info("online: the connection dropped (" + why + "); trying again");
}

void OnlineSession::Fail(std::string why) {
    platform::Log::Warning("online: " + why);
    m_problem = std::move(why);
    // Step ignores this phase, so nothing is retried on its own; Begin or Leave gets the session
    // out of it. Releasing the connection also makes a running poll loop in Step stop.
    m_phase = Phase::Failed;
    m_reconnecting = false;
    if (m_connection) {
        m_connection->Close();
        m_connection.reset();
    }
}

void OnlineSession::Handle(const nlohmann::json& message) {
    const std::string type = message.value("type", "");
    if (type == "welcome") {
        m_welcomed = true;
        m_everWelcomed = true;
        m_token = message.value("token", "");
        // The server may name further addresses for the route to use. Entries that are not strings
        // are passed over.
        if (const auto servers = message.find("servers"); m_route && servers != message.end() && servers->is_array()) {
            std::vector<std::string> urls;
            for (const auto& url : *servers) {
                if (url.is_string()) {
                    urls.push_back(url.get<std::string>());
                }
            }
            m_route->Servers(urls);
        }
        SaveIdentity();
        const std::string table = message.value("table", "");
        // An empty table means the server holds no seat for this identity. That is final once
        // cards were dealt; before the deal the same ask can simply be sent again.
        if (table.empty()) {
            if (m_view.Dealt()) {
                Fail("The server no longer holds the table.");
                return;
            }
            // A first connection, or one that dropped before the seat was kept: ask (again).
            Ask();
        }
        // Right after a first ask this already says Seated, although the seats stay empty and the
        // stake 0 until the "table" message comes.
        if (m_phase == Phase::Connecting) {
            m_phase = m_view.Dealt() ? Phase::Playing : Phase::Seated;
        }
        return;
    }
    if (type == "error") {
        HandleError(message);
        return;
    }
    if (type == "left") {
        return;
    }
    if (type == "redirect") {
        // Another server process holds the table: it is asked there (again, when not seated yet).
        if (m_route) {
            m_route->Redirect(message.value("url", ""), m_clock);
        }
        if (m_connection) {
            m_connection->Close();
            m_connection.reset();
        }
        // Nothing is opened here. Step does it when the route is ready, and the new server gets
        // its own hello and, if it holds no seat, the ask again.
        m_phase = Phase::Connecting;
        m_reconnecting = true;
        return;
    }
    // Applied before anything else reads the message, since TakeTable takes the seat count and
    // order from the view. A message the view rejects changes neither the phase nor the queue.
    if (!m_view.Apply(message)) {
        platform::Log::Warning("online: the server sent what the table cannot be (" + type + ")");
        return;
    }
    if (type == "table" || type == "state") {
        TakeTable(message);
        if (m_route) {
            m_route->Seated();
        }
    }
    // A "state" with dealt cards is how a player returns to a running table, so it leads to
    // Playing just as a fresh deal does.
    if (type == "deal" || (type == "state" && m_view.Dealt())) {
        m_phase = Phase::Playing;
    }
    if (type == "result") {
        m_phase = Phase::Over;
    }
    // A "table" message is already summed up in the seats, code and stake. The others are kept in
    // order of arrival for TakeEvents.
    if (type != "table") {
        m_events.push_back(message);
    }
}

void OnlineSession::HandleError(const nlohmann::json& message) {
    const std::string code = message.value("code", "");
    const std::string text = message.value("text", "");
    // These four end the attempt, as there is no table to go on with. Other codes leave the phase
    // and the connection as they are.
    if (code == "no-table" || code == "table-full" || code == "too-many-joins" || code == "replaced") {
        Fail(Sentence(code, text));
        return;
    }
    // A refused card or a message out of place: the table goes on as the server holds it (a card
    // laid before the server's turn came is laid again once it comes).
    platform::Log::Warning("online: the server refused (" + code + "): " + text);
    // Refusals of a card also go to the table scene through the queue; other refusals are only
    // logged.
    if (code == "not-your-turn" || code == "not-legal" || code == "not-in-hand") {
        m_events.push_back(message);
    }
}

void OnlineSession::TakeTable(const nlohmann::json& message) {
    m_table = message.value("table", "");
    m_code = message.value("code", "");
    m_stake = std::max(0, message.value("stake", 0));
    m_level = message.value("level", "medium");
    const int seats = m_view.Observation().seats;
    // Every seat starts again as untaken, so a player missing from the new list does not linger
    // from the last one.
    m_seats.assign(static_cast<std::size_t>(seats), OnlineSeat{});
    const auto players = message.find("players");
    if (players == message.end() || !players->is_array()) {
        return;
    }
    // Bounded by both counts, as the server's list may be shorter or longer than the table. An
    // entry that is not an object leaves its seat untaken.
    for (int s = 0; s < seats && s < static_cast<int>(players->size()); ++s) {
        const nlohmann::json& player = (*players)[static_cast<std::size_t>(s)];
        if (!player.is_object()) {
            continue;
        }
        // The server's seat numbers are turned so that the user comes first: if he sits at the
        // server's seat 2, entry 2 lands in m_seats[0].
        OnlineSeat& seat = m_seats[static_cast<std::size_t>(m_view.Turned(s))];
        seat.taken = true;
        seat.person = player.value("person", false);
        seat.connected = player.value("connected", false);
        seat.name = player.value("name", "");
    }
    if (m_phase == Phase::Connecting) {
        m_phase = Phase::Seated;
    }
}

void OnlineSession::Ask() {
    nlohmann::json ask;
    switch (m_ask.kind) {
        case OnlineAsk::Kind::Quick: ask = online::Message("quick"); break;
        case OnlineAsk::Kind::Create:
            ask = online::Message("create");
            // Sent only when chosen; leaving it out lets the server use its own level.
            if (!m_ask.level.empty()) {
                ask["level"] = m_ask.level;
            }
            break;
        case OnlineAsk::Kind::Join:
            ask = online::Message("join");
            ask["code"] = m_ask.code;
            break;
    }
    ask["seats"] = m_ask.seats;
    ask["stake"] = m_ask.stake;
    Send(ask);
    m_asked = true;
}

void OnlineSession::StartNow() { Send(online::Message("start")); }

void OnlineSession::Play(rules::CardId card) {
    nlohmann::json play = online::Message("play");
    play["card"] = online::CardWire(card);
    Send(play);
}

void OnlineSession::Refresh() {
    // Limited to a running table with no reconnection under way. The view is kept and no failure
    // is reported to the route, so this adds no back-off of its own.
    if (m_phase != Phase::Playing || m_reconnecting) {
        return;
    }
    if (m_connection) {
        m_connection->Close();
        m_connection.reset();
    }
    m_phase = Phase::Connecting;
    m_reconnecting = true;
}

void OnlineSession::Leave() {
    // The leave must go out before Reset, which closes and forgets the connection. After the
    // result there is no seat left to give up.
    if (m_connection && m_phase != Phase::Over) {
        Send(online::Message("leave"));
    }
    Reset();
}

std::vector<nlohmann::json> OnlineSession::TakeEvents() {
    std::vector<nlohmann::json> out(std::make_move_iterator(m_events.begin()), std::make_move_iterator(m_events.end()));
    // Moving the messages out leaves emptied entries behind, so the queue is cleared to keep the
    // next call from returning them.
    m_events.clear();
    return out;
}

void OnlineSession::LoadIdentity() {
    const std::optional<std::string> text = platform::Storage::Read(kIdentityFile);
    // A missing or damaged file yields no object, so the token stays empty and the hello goes out
    // as a newcomer's.
    const nlohmann::json kept = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (kept.is_object()) {
        m_token = kept.value("token", "");
        m_paidTable = kept.value("paidTable", "");
    }
}

// The whole file is replaced each time, so the paid table read by LoadIdentity is written back;
// otherwise each welcome would erase it.
void OnlineSession::SaveIdentity() const {
    platform::Storage::WriteAtomic(kIdentityFile,
                                   nlohmann::json{{"token", m_token}, {"paidTable", m_paidTable}}.dump() + "\n");
}

}  // namespace netplay
