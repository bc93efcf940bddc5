/*
 * Runs the tables for all connections without touching the network: Open, Receive, Closed and
 * Advance bring in events and the time, and answers wait in m_out until TakeOut fetches them.
 * Receive limits the rate and passes a message to Handle, where Hello must come first to bind the
 * connection to an identity. A seat is recorded twice, in the player and in the table entry's
 * tokens, and both must change together. After a table changes, Flush has to run to save it and
 * deliver its messages. The store decides which process holds a table.
 */
#include "server/lobby.hpp"

#include "bots/rng.hpp"
#include "online/protocol.hpp"
#include "server/memory_store.hpp"
#include "server/secrets.hpp"

#include <algorithm>
#include <utility>

namespace server {

namespace {

// Only 32 digits or letters from a to f pass. Hello tests a client's token with it before using
// the token as a key in the store.
bool IsTokenForm(std::string_view token) {
    return token.size() == 32 &&
           std::all_of(token.begin(), token.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Has no default, so that a compiler can warn about a new refusal without a code; RefusalText
// needs the same addition.
const char* RefusalCode(Table::Refusal refusal) {
    switch (refusal) {
    case Table::Refusal::NotPlaying: return "not-playing";
    case Table::Refusal::NotYourTurn: return "not-your-turn";
    case Table::Refusal::NotInHand: return "not-in-hand";
    case Table::Refusal::NotLegal: return "not-legal";
    case Table::Refusal::None: break;
    }
    return "";
}

const char* RefusalText(Table::Refusal refusal) {
    switch (refusal) {
    case Table::Refusal::NotPlaying: return "the match is not being played";
    case Table::Refusal::NotYourTurn: return "it is not your turn";
    case Table::Refusal::NotInHand: return "that card is not in your hand";
    case Table::Refusal::NotLegal: return "you must follow the led suit";
    case Table::Refusal::None: break;
    }
    return "";
}

}  // namespace

// A null store is replaced by one in memory, so m_store can be used without a test everywhere
// below.
Lobby::Lobby(LobbyConfig config, std::unique_ptr<Store> store)
    : m_config(std::move(config)), m_store(store ? std::move(store) : std::make_unique<MemoryStore>()) {}

// The connection has no identity until Hello sets its token. The opening time starts both the wait
// for a hello, ended by Advance, and the first window of the message limit.
void Lobby::Open(std::uint64_t connection, std::string address, double now) {
    Connection c;
    c.address = std::move(address);
    c.opened = now;
    c.windowStart = now;
    m_connections[connection] = std::move(c);
}

void Lobby::Receive(std::uint64_t id, std::string_view text, double now) {
    const auto it = m_connections.find(id);
    // Once a closing message is queued, later input is dropped, so a flooding client gets one
    // refusal and not one for each message.
    if (it == m_connections.end() || it->second.closing) {
        return;
    }
    Connection& connection = it->second;
    // Windows do not slide: a new one starts with the first message at least a second after the
    // last window's start. With windows begun at 5.0, a message at 5.9 still counts there and one
    // at 6.1 opens the next.
    if (now - connection.windowStart >= 1.0) {
        connection.windowStart = now;
        connection.inWindow = 0;
    }
    // The count includes this message: with a limit of 10, the tenth passes and the eleventh
    // closes the connection.
    if (++connection.inWindow > m_config.messagesPerSecond) {
        Refuse(id, "flood", "too many messages in one second", true);
        return;
    }
    Handle(id, connection, text, now);
}

namespace {

/// A card the table took counts against no limit: the table's turns pace those.
void Refund(int& inWindow) { inWindow = std::max(0, inWindow - 1); }

}  // namespace

void Lobby::Handle(std::uint64_t id, Connection& connection, std::string_view text, double now) {
    online::ProtocolError error;
    const auto message = online::ParseClientMessage(text, error);
    if (!message) {
        // Only a message that is too long costs the connection; after other malformed ones the
        // client may go on.
        Refuse(id, error.code, error.text, error.code == "too-long");
        return;
    }
    using Type = online::ClientMessage::Type;
    // Handled before the identity is looked up, as it is the one message allowed without one.
    if (message->type == Type::Hello) {
        Hello(id, connection, message->token, message->name, now);
        return;
    }
    if (connection.token.empty()) {
        Refuse(id, "hello-first", "say hello first");
        return;
    }
    Player& player = m_players[connection.token];
    const bool seated = !player.table.empty();
    switch (message->type) {
    case Type::Quick:
    case Type::Create: {
        if (seated) {
            Refuse(id, "already-seated", "you already have a seat at a table");
            return;
        }
        if (message->type == Type::Create) {
            // No level in the message means the server's default; an unknown word is refused.
            const auto level = message->level.empty() ? std::optional(m_config.level) : bots::ParseLevel(message->level);
            if (!level) {
                Refuse(id, "bad-message", "level must be easy, medium or hard");
                return;
            }
            TableEntry& entry = NewTable(NewTableId(), message->seats, message->stake, *level, true, now);
            // Set before SitAt, whose Flush saves the new table together with its creator.
            entry.creator = connection.token;
            SitAt(entry.table->Id(), connection.token, now);
            return;
        }
        Quick(id, connection.token, message->seats, message->stake, now);
        return;
    }
    case Type::Join: {
        if (seated) {
            Refuse(id, "already-seated", "you already have a seat at a table");
            return;
        }
        // Counted before the code is looked up, so wrong codes use up the allowance as well,
        // across all connections of the address.
        if (!JoinAllowed(connection.address, now)) {
            Refuse(id, "too-many-joins", "too many joins from this address; wait a minute");
            return;
        }
        std::string tableId;
        if (online::IsCodeForm(message->code)) {
            const auto code = m_codes.find(message->code);
            // Codes of this process come first and work even while the store cannot be reached.
            tableId = code != m_codes.end() ? code->second : m_store->FindCode(message->code).value_or("");
        }
        std::string url;
        // No id means no such code, and a table in memory is here. For anything else Locate asks
        // the store, and may take the table over on the way.
        const Place place = tableId.empty() || m_tables.count(tableId) > 0 ? (tableId.empty() ? Place::Gone : Place::Here)
                                                                            : Locate(tableId, url, now);
        if (place == Place::Gone) {
            // Wrong codes add up over the connection's whole life and a good one does not reset
            // them: with a limit of 3, the third wrong code closes it.
            const bool close = ++connection.failedJoins >= m_config.failedJoinsPerConnection;
            Refuse(id, "no-table", "no table has this code", close);
            return;
        }
        if (place == Place::Elsewhere) {
            // The table is left empty because the player has no seat there yet.
            Redirect(id, url, "");
            return;
        }
        // at() relies on Place::Here meaning that the table is in m_tables, which Locate
        // guarantees by taking it over first.
        if (m_tables.at(tableId).table->FreeSeats() == 0) {
            Refuse(id, "table-full", "that table has no free seat");
            return;
        }
        SitAt(tableId, connection.token, now);
        return;
    }
    case Type::Start: {
        // A player without a seat gets end(), so one test covers both no seat and a table that is
        // not here.
        const auto table = seated ? m_tables.find(player.table) : m_tables.end();
        if (table == m_tables.end() || table->second.creator != connection.token) {
            Refuse(id, "not-creator", "only the table's creator starts it");
            return;
        }
        table->second.table->Start(now);
        Flush(table->second, now);
        return;
    }
    case Type::Play: {
        const auto table = seated ? m_tables.find(player.table) : m_tables.end();
        if (table == m_tables.end()) {
            Refuse(id, "not-playing", "you have no seat at a table");
            return;
        }
        // The seat comes from the server's own record and not from the message, so a client can
        // play only for itself.
        const Table::Refusal refusal = table->second.table->Play(player.seat, message->card, now);
        if (refusal != Table::Refusal::None) {
            Refuse(id, RefusalCode(refusal), RefusalText(refusal));
        } else {
            Refund(connection.inWindow);
        }
        Flush(table->second, now);
        return;
    }
    case Type::Leave:
        if (seated) {
            Unseat(connection.token, player, now);
        }
        // Sent even without a seat, so leaving twice gives the same answer.
        Send(id, online::Message("left").dump());
        return;
    // Handled above and never reached here; the case keeps the switch complete.
    case Type::Hello:
        break;
    }
}

// Settles the identity first, then where its table is, then whether the seat is really its own,
// and binds the connection only after that. Each way out before the binding leaves the connection
// without an identity.
void Lobby::Hello(std::uint64_t id, Connection& connection, const std::string& token, const std::string& name,
                  double now) {
    if (!connection.token.empty()) {
        Refuse(id, "hello-twice", "this connection has said hello already");
        return;
    }
    std::string identity;
    // A token that is malformed or unknown is no error: the client simply gets a new identity in
    // the welcome.
    if (IsTokenForm(token)) {
        if (m_players.count(token) > 0) {
            identity = token;
        } else if (const auto record = m_store->FindPlayer(token)) {
            // An identity another process issued (or held before it went).
            identity = token;
            // Table and seat are only a claim so far; the checks below confirm or clear them.
            Player& adopted = m_players[token];
            adopted.name = record->name;
            adopted.table = record->table;
            adopted.seat = record->seat;
        }
    }
    if (identity.empty()) {
        identity = NewToken();
    }
    Player& player = m_players[identity];
    // The player's table is not in memory here. If Locate takes it over, TakeOver also sets this
    // player's table and seat from the saved state.
    if (!player.table.empty() && m_tables.count(player.table) == 0) {
        std::string url;
        const Place place = Locate(player.table, url, now);
        if (place == Place::Elsewhere) {
            // The seat is at a table another process holds: the player goes there.
            const std::string tableId = player.table;
            // The table id was copied first, because erasing destroys the player it came from.
            // With another live connection the identity stays. The stored record is untouched, so
            // the other process can still find it.
            if (player.connection == 0) {
                m_players.erase(identity);
            }
            Redirect(id, url, tableId);
            return;
        }
        // The table has ended: the player goes on without a seat, and the empty table in the
        // welcome says so.
        if (place == Place::Gone) {
            player.table.clear();
            player.seat = -1;
        }
    }
    if (!player.table.empty()) {
        // A seat named by the store is taken only where the table itself has this identity there.
        const auto table = m_tables.find(player.table);
        // The bounds are tested before the index. If the record says seat 2 but the table has
        // another identity there, the claim is dropped.
        const bool holds = table != m_tables.end() && player.seat >= 0 &&
                           static_cast<std::size_t>(player.seat) < table->second.tokens.size() &&
                           table->second.tokens[static_cast<std::size_t>(player.seat)] == identity;
        if (!holds) {
            player.table.clear();
            player.seat = -1;
        }
    }
    if (player.connection != 0 && player.connection != id) {
        // The same identity on a new connection (the old one is dead or duplicated): the newest wins.
        Refuse(player.connection, "replaced", "this identity connected again elsewhere", true);
        // Without its token, the old connection's Closed returns early and does not mark the
        // player as away.
        if (auto old = m_connections.find(player.connection); old != m_connections.end()) {
            old->second.token.clear();
        }
    }
    // A hello without a name keeps the one already known.
    if (!name.empty()) {
        player.name = name;
    }
    player.connection = id;
    connection.token = identity;
    nlohmann::json welcome = online::Message("welcome");
    welcome["token"] = identity;
    welcome["name"] = player.name;
    welcome["table"] = player.table;  // "" when the identity has no seat to come back to
    if (m_store->Shared()) {
        welcome["servers"] = m_store->Servers();
    }
    // Queued before Back and Flush, so the client has its welcome before the messages Flush passes
    // on from its table.
    Send(id, welcome.dump());
    // Written at each hello, so that another process can adopt the identity as it is now.
    m_store->SavePlayer(identity, PlayerRecord{player.name, player.table, player.seat});
    if (!player.table.empty()) {
        if (auto table = m_tables.find(player.table); table != m_tables.end()) {
            // The connection is bound by now; otherwise Flush would find nobody to deliver the
            // table's messages to.
            table->second.table->Back(player.seat, now);
            Flush(table->second, now);
        }
    }
}

// Creates the table, takes its lease and enters it in m_tables, but seats nobody and does not
// flush; callers go on with SitAt, which does both.
Lobby::TableEntry& Lobby::NewTable(const std::string& id, int seats, int stake, bots::Level level, bool privateTable,
                                   double now) {
    TableConfig config;
    config.seats = seats;
    config.stake = stake;
    config.level = level;
    // A private table waits three times as long: with fillSeconds at 20, its empty seats stay open
    // for 60 seconds.
    config.fillSeconds = privateTable ? 3.0 * m_config.fillSeconds : m_config.fillSeconds;
    config.turnSeconds = m_config.turnSeconds;
    config.pace = m_config.pace;
    ++m_tableCount;
    // With a fixed seed, mixing in the running number gives each table its own seed, and tables
    // made in the same order get the same ones again.
    config.seed = m_config.seed ? bots::MixSeed(*m_config.seed, m_tableCount) : NewSeed();
    if (privateTable) {
        // A store that cannot be reached takes no code: after a few tries the code is this process's alone.
        for (int attempt = 0; attempt < 8; ++attempt) {
            config.code = NewTableCode();
            // The code must be free both here and in the store, as codes of tables played here may
            // be missing from the store.
            if (m_codes.count(config.code) == 0 && m_store->ClaimCode(config.code, id)) {
                break;
            }
        }
    }
    // Quick has claimed its id already; claiming it again only extends the lease.
    if (!m_store->Claim(id)) {
        m_log.push_back("table " + id + ": its lease could not be taken; it is played here all the same");
    }
    TableEntry entry;
    entry.table = std::make_unique<Table>(id, config, now);
    // One entry for each seat, with the seat number as index; an empty one is a seat no person
    // holds.
    entry.tokens.assign(static_cast<std::size_t>(seats), std::string());
    if (privateTable) {
        m_codes[config.code] = id;
    }
    auto [it, inserted] = m_tables.emplace(id, std::move(entry));
    for (std::string& line : it->second.table->TakeLog()) {
        m_log.push_back(std::move(line));
    }
    if (privateTable) {
        // The largest possible value differs from the table's revision, so the next Flush saves
        // even if nothing has changed.
        it->second.saved = ~std::uint64_t{0};  // kept at once, so that its code leads to it
    }
    return it->second;
}

// Guesses the seat as the first without a token, records it on both sides, then lets the table
// confirm it. Flush comes last, when the messages can be delivered.
void Lobby::SitAt(const std::string& tableId, const std::string& token, double now) {
    TableEntry& entry = m_tables.at(tableId);
    Player& player = m_players[token];
    // The seat is known before the table speaks, so that its first messages reach the player.
    const int free = [&] {
        for (std::size_t s = 0; s < entry.tokens.size(); ++s) {
            if (entry.tokens[s].empty()) {
                return static_cast<int>(s);
            }
        }
        return -1;
    }();
    // A full table leaves the player as they were; callers look at FreeSeats first.
    if (free < 0) {
        return;
    }
    entry.tokens[static_cast<std::size_t>(free)] = token;
    player.table = tableId;
    player.seat = free;
    const int seat = entry.table->Sit(player.name, now);
    // The table chose another seat or none: the guess is undone on both sides, so that neither
    // names a seat the other does not know.
    if (seat != free) {
        entry.tokens[static_cast<std::size_t>(free)].clear();
        player.table.clear();
        player.seat = -1;
    }
    m_store->SavePlayer(token, PlayerRecord{player.name, player.table, player.seat});
    Flush(entry, now);
}

void Lobby::Unseat(const std::string& token, Player& player, double now) {
    auto table = m_tables.find(player.table);
    if (table != m_tables.end()) {
        TableEntry& entry = table->second;
        entry.table->Away(player.seat, now);
        // Cleared before Flush, so the leaver gets none of the table's messages, and the saved
        // state no longer names them.
        entry.tokens[static_cast<std::size_t>(player.seat)].clear();
        Flush(entry, now);
    }
    player.table.clear();
    player.seat = -1;
    m_store->SavePlayer(token, PlayerRecord{player.name, "", -1});
}

// Gives the seat up or keeps it for a return, depending on whether the cards are dealt.
void Lobby::Closed(std::uint64_t id, double now) {
    const auto it = m_connections.find(id);
    if (it == m_connections.end()) {
        return;
    }
    // Copied, because the connection is erased next.
    const std::string token = it->second.token;
    m_connections.erase(it);
    // No hello was said, or the identity was taken away by a newer connection or a redirect;
    // either way no player is affected.
    if (token.empty()) {
        return;
    }
    Player& player = m_players[token];
    // The identity belongs to a newer connection, which must keep it.
    if (player.connection != id) {
        return;
    }
    player.connection = 0;
    if (auto table = m_tables.find(player.table); table != m_tables.end()) {
        if (table->second.table->CurrentPhase() == Table::Phase::Filling) {
            Unseat(token, player, now);  // nobody waits for a player who left before the deal
        } else {
            // During the match the player keeps the seat and token, so a hello with the same token
            // leads back to it.
            table->second.table->Away(player.seat, now);
            Flush(table->second, now);
        }
    }
}

// Drives everything that depends on time and has to be called regularly. Tables come before
// players, so an identity whose table has just closed is forgotten in the same call if it has no
// connection.
void Lobby::Advance(double now) {
    for (auto& [id, connection] : m_connections) {
        // Replaced and redirected connections have no token either, but they are already closing
        // and get no second message.
        if (connection.token.empty() && !connection.closing && now - connection.opened >= m_config.helloSeconds) {
            Refuse(id, "timeout", "a connection says hello within 10 seconds", true);
        }
    }
    if (now - m_renewed >= m_config.renewSeconds) {
        m_renewed = now;
        KeepShared(now);
    }
    for (auto it = m_tables.begin(); it != m_tables.end();) {
        TableEntry& entry = it->second;
        entry.table->Advance(now);
        // Runs before Close, while the tokens still lead to the players, so the table's last
        // messages reach them.
        Flush(entry, now);
        if (entry.table->CurrentPhase() == Table::Phase::Over) {
            // Taken first, because Close erases the element that it points to.
            const auto next = std::next(it);
            Close(it, true, "");
            it = next;
        } else {
            ++it;
        }
    }
    // Identities with no connection and no table are forgotten.
    for (auto it = m_players.begin(); it != m_players.end();) {
        // A seat keeps an absent player known here; without one, the store keeps the record for a
        // while longer.
        if (it->second.connection == 0 && it->second.table.empty()) {
            m_store->DropPlayer(it->first);
            it = m_players.erase(it);
        } else {
            ++it;
        }
    }
    for (std::string& line : m_store->TakeLog()) {
        m_log.push_back(std::move(line));
    }
}

// With ended true, the match is over and its traces leave the store. With false, another process
// holds the table, so the stored state, lease and code are left to it, and the players are sent to
// url.
void Lobby::Close(std::map<std::string, TableEntry>::iterator it, bool ended, const std::string& url) {
    TableEntry& entry = it->second;
    const TableConfig& config = entry.table->Config();
    for (const std::string& token : entry.tokens) {
        const auto player = m_players.find(token);
        // Passes over seats without a person and players who have since moved to another table.
        if (token.empty() || player == m_players.end() || player->second.table != it->first) {
            continue;
        }
        if (!ended && player->second.connection != 0) {
            Redirect(player->second.connection, url, it->first);
        }
        player->second.table.clear();
        player->second.seat = -1;
        // For a table that moved, the stored record is left alone: it still names the table and
        // seat, by which the new process finds the player.
        if (ended) {
            m_store->SavePlayer(token, PlayerRecord{player->second.name, "", -1});
        }
    }
    // Needs the table's size and stake, so it comes before the entry is erased.
    if (entry.offered) {
        Withdraw(entry);
    }
    m_codes.erase(config.code);
    if (ended) {
        m_store->DropTable(it->first, config.code);
        m_log.push_back("table " + it->first + ": closed");
    } else {
        m_log.push_back("table " + it->first + ": another process holds it now; its players are sent there");
    }
    // Last, because entry, config and it->first all live in the element erased here.
    m_tables.erase(it);
}

// Renews the leases first, gives up tables that another process has taken, and then looks for
// tables nobody holds.
void Lobby::KeepShared(double now) {
    std::vector<std::string> held;
    held.reserve(m_tables.size());
    for (const auto& [id, entry] : m_tables) {
        held.push_back(id);
    }
    for (const std::string& lost : m_store->Renew(held, now)) {
        // Works from a list of ids and looks each up again, since Close removes entries from
        // m_tables.
        if (const auto it = m_tables.find(lost); it != m_tables.end()) {
            const auto owner = m_store->OwnerOf(lost);
            Close(it, false, owner ? owner->url : "");
        }
    }
    if (!m_store->Shared()) {
        return;
    }
    // At most 64 in one round; the others wait for a later renewal.
    for (const std::string& orphan : m_store->Orphans(64)) {
        if (m_tables.count(orphan) == 0) {
            TakeOver(orphan, now);
        }
    }
}

// Here means that the table is in m_tables on return, even if it had to be taken over first. url
// is set only for Elsewhere.
Lobby::Place Lobby::Locate(const std::string& tableId, std::string& url, double now) {
    const auto owner = m_store->OwnerOf(tableId);
    if (!owner) {
        return Place::Gone;
    }
    // Goes on to take the table over if nobody holds it, if the holder has no address, or if the
    // lease is this process's own although the table is not in memory.
    if (!owner->self && !owner->url.empty()) {
        url = owner->url;
        return Place::Elsewhere;
    }
    if (TakeOver(tableId, now)) {
        return Place::Here;
    }
    const auto again = m_store->OwnerOf(tableId);  // another process was quicker
    if (again && !again->self && !again->url.empty()) {
        url = again->url;
        return Place::Elsewhere;
    }
    // Also the result when the table's saved state could not be used and TakeOver has ended it.
    return Place::Gone;
}

// Claims before it loads: with the lease taken, the former holder can no longer save, so the state
// read is the last one.
bool Lobby::TakeOver(const std::string& tableId, double now) {
    if (!m_store->Claim(tableId)) {
        return false;
    }
    const auto kept = m_store->LoadTable(tableId);
    // Missing or broken text gives no object, which leads to the end of the table below instead of
    // an exception.
    const nlohmann::json state = kept ? nlohmann::json::parse(*kept, nullptr, false) : nlohmann::json();
    std::string why = "no state was kept";
    std::unique_ptr<Table> table;
    std::vector<std::string> tokens;
    if (state.is_object() && state.contains("table") && state.contains("tokens")) {
        table = Table::Restore(tableId, state["table"], now, why);
        // Seat numbers index the tokens, so the counts must agree: three tokens for a table of
        // four seats are refused.
        if (table && state["tokens"].is_array() && state["tokens"].size() == static_cast<std::size_t>(table->Config().seats)) {
            for (const nlohmann::json& token : state["tokens"]) {
                // An entry that is no string becomes an empty token and is not skipped, since
                // skipping it would shift the later seats.
                tokens.push_back(token.is_string() ? token.get<std::string>() : std::string());
            }
        } else if (table) {
            why = "its seats are not the table's";
            table.reset();
        }
    }
    if (!table) {
        // Nobody can go on with it: the table ends here, and its players are told at their next hello.
        m_log.push_back("table " + tableId + ": cannot be taken over (" + why + "); it is ended");
        // The code is read from the raw state, as there is no table to ask, so that the store can
        // free it too.
        m_store->DropTable(tableId, state.is_object() ? state.value("/table/code"_json_pointer, std::string()) : "");
        return false;
    }
    TableEntry entry;
    entry.tokens = tokens;
    entry.creator = state.value("creator", "");
    // The store already has this state, so Flush saves again only once the revision moves on.
    entry.saved = table->Revision();
    entry.table = std::move(table);
    const TableConfig& config = entry.table->Config();
    if (!config.code.empty()) {
        m_codes[config.code] = tableId;
    }
    // Makes the seated players known here before they arrive. Having a table keeps them from being
    // swept by Advance, and their next hello finds the seat.
    for (std::size_t s = 0; s < tokens.size(); ++s) {
        if (!tokens[s].empty()) {
            Player& player = m_players[tokens[s]];
            player.table = tableId;
            player.seat = static_cast<int>(s);
        }
    }
    // Only public tables still filling are offered; a private one is reached by its code.
    if (entry.table->CurrentPhase() == Table::Phase::Filling && config.code.empty() && entry.table->FreeSeats() > 0) {
        Offer(entry);
    }
    auto [it, inserted] = m_tables.emplace(tableId, std::move(entry));
    Flush(it->second, now);
    return inserted;
}

// Tries this process's waiting table, then the one named in the store, then offers a new one. Each
// round ends with a seat, a redirect, or a changed offer to look at again.
void Lobby::Quick(std::uint64_t id, const std::string& token, int seats, int stake, double now) {
    const std::pair key(seats, stake);
    // A few rounds: another process may offer its table between a look and an offer.
    for (int round = 0; round < 3; ++round) {
        // This process's own waiting table first (it is there even while a shared store is not).
        if (const auto own = m_quick.find(key); own != m_quick.end()) {
            if (const auto local = m_tables.find(own->second); local != m_tables.end() && local->second.table->FreeSeats() > 0) {
                SitAt(own->second, token, now);
                return;
            }
        }
        if (const auto waiting = m_store->QuickTable(seats, stake)) {
            std::string url;
            // A table not in memory is located, which may take over one whose process has gone.
            const Place place = m_tables.count(*waiting) > 0 ? Place::Here : Locate(*waiting, url, now);
            if (place == Place::Elsewhere) {
                Redirect(id, url, "");  // the table filling for this size and stake is another process's
                return;
            }
            if (place == Place::Here && m_tables.at(*waiting).table->FreeSeats() > 0) {
                SitAt(*waiting, token, now);
                return;
            }
            m_store->WithdrawQuick(seats, stake, *waiting);  // ended, or taken over full: nobody waits there
        }
        const std::string tableId = NewTableId();
        // Held before it is offered, so that nobody takes the offer for a table that is gone.
        (void)m_store->Claim(tableId);
        // Another process was quicker: the lease just taken is given back, and the next round
        // finds the other offer.
        if (!m_store->OfferQuick(seats, stake, tableId)) {
            m_store->DropTable(tableId, "");
        } else {
            TableEntry& entry = NewTable(tableId, seats, stake, m_config.level, false, now);
            // Set before SitAt, so that Flush withdraws the offer if this player's arrival ends
            // the filling.
            entry.offered = true;
            m_quick[key] = tableId;
            SitAt(tableId, token, now);
            return;
        }
    }
    // The store names tables nobody reaches (or cannot be reached): a table of this process's own.
    TableEntry& entry = NewTable(NewTableId(), seats, stake, m_config.level, false, now);
    // Known only here: OfferQuick was not called for it, but later players on this process find it
    // through m_quick.
    entry.offered = true;
    m_quick[key] = entry.table->Id();
    SitAt(entry.table->Id(), token, now);
}

std::string Lobby::NewTableId() { return NewToken().substr(0, 12); }

// For a table taken over while filling. It is noted here even if the store already names another,
// so players of this process can still find it.
void Lobby::Offer(TableEntry& entry) {
    const TableConfig& config = entry.table->Config();
    entry.offered = true;
    m_quick[{config.seats, config.stake}] = entry.table->Id();
    (void)m_store->OfferQuick(config.seats, config.stake, entry.table->Id());
}

void Lobby::Withdraw(TableEntry& entry) {
    const TableConfig& config = entry.table->Config();
    entry.offered = false;
    // A newer table of the same size and stake may have replaced this one, and its entry must
    // stay.
    if (const auto it = m_quick.find({config.seats, config.stake}); it != m_quick.end() && it->second == entry.table->Id()) {
        m_quick.erase(it);
    }
    m_store->WithdrawQuick(config.seats, config.stake, entry.table->Id());
}

// Queues the closing message and unbinds the identity, so that the later Closed does not treat the
// player as having left.
void Lobby::Redirect(std::uint64_t id, const std::string& url, const std::string& tableId) {
    nlohmann::json redirect = online::Message("redirect");
    redirect["url"] = url;
    redirect["table"] = tableId;
    Send(id, redirect.dump(), true);
    if (auto connection = m_connections.find(id); connection != m_connections.end()) {
        // During Hello no token is bound yet and nothing is undone. The comparison also protects
        // an identity that another connection holds.
        if (auto player = m_players.find(connection->second.token); player != m_players.end() && player->second.connection == id) {
            player->second.connection = 0;
        }
        connection->second.token.clear();
    }
}

// Withdraws, saves and delivers in that order, so a move is handed to the store before the players
// are told of it.
void Lobby::Flush(TableEntry& entry, double now) {
    // Once the table stops filling, nobody else may be led to it.
    if (entry.offered && entry.table->CurrentPhase() != Table::Phase::Filling) {
        Withdraw(entry);
    }
    // A finished table is not saved, as Advance is about to close it and drop its state.
    if (m_store->Shared() && entry.saved != entry.table->Revision() && entry.table->CurrentPhase() != Table::Phase::Over) {
        // Kept after every change (each card laid, so each trick's end too): the process that
        // takes the table over lays no card again and takes none back.
        entry.saved = entry.table->Revision();
        // Written in seat order, empty entries included, which TakeOver relies on.
        nlohmann::json tokens = entry.tokens;
        m_store->SaveTable(entry.table->Id(),
                           nlohmann::json{{"table", entry.table->Snapshot(now)}, {"tokens", tokens}, {"creator", entry.creator}}.dump());
    }
    for (Delivery& delivery : entry.table->TakeDeliveries()) {
        // The table speaks to seats; the token turns a seat into an identity, and the player into
        // its present connection.
        const std::string& token = entry.tokens[static_cast<std::size_t>(delivery.seat)];
        if (token.empty()) {
            continue;
        }
        const auto player = m_players.find(token);
        // Messages for an absent player are dropped here and not kept for later.
        if (player != m_players.end() && player->second.connection != 0) {
            Send(player->second.connection, std::move(delivery.text));
        }
    }
    for (std::string& line : entry.table->TakeLog()) {
        m_log.push_back(std::move(line));
    }
}

// A sliding minute for each address; refused tries are not recorded. With a limit of 3 and joins
// at 0, 10 and 20 seconds, one at 30 is refused and one at 60 passes, since the first has then
// dropped out.
bool Lobby::JoinAllowed(const std::string& address, double now) {
    std::deque<double>& joins = m_joins[address];
    while (!joins.empty() && now - joins.front() >= 60.0) {
        joins.pop_front();
    }
    if (static_cast<int>(joins.size()) >= m_config.joinsPerAddressPerMinute) {
        return false;
    }
    joins.push_back(now);
    return true;
}

// Only queues, in order. With close set, the connection is marked at once, so Receive ignores what
// still comes in from it.
void Lobby::Send(std::uint64_t connection, std::string text, bool close) {
    m_out.push_back(Outgoing{connection, std::move(text), close});
    if (close) {
        if (auto it = m_connections.find(connection); it != m_connections.end()) {
            it->second.closing = true;
        }
    }
}

void Lobby::Refuse(std::uint64_t connection, std::string_view code, std::string_view text, bool close) {
    Send(connection, online::ErrorMessage(code, text), close);
}

// Hands over the queue and leaves an empty one, so each message is taken once.
std::vector<Outgoing> Lobby::TakeOut() { return std::exchange(m_out, {}); }

std::vector<std::string> Lobby::TakeLog() { return std::exchange(m_log, {}); }

Lobby::Status Lobby::Report() const {
    Status status;
    status.connections = static_cast<int>(m_connections.size());
    status.tables = static_cast<int>(m_tables.size());
    for (const auto& [id, entry] : m_tables) {
        const Table& table = *entry.table;
        status.filling += table.CurrentPhase() == Table::Phase::Filling ? 1 : 0;
        status.people += table.People();
        for (int s = 0; s < table.Config().seats; ++s) {
            status.connected += table.Connected(s) ? 1 : 0;
        }
        // Empty seats count as computer players only once the filling is over: a table of four
        // with one person then adds 3, and while it fills adds none.
        if (table.CurrentPhase() != Table::Phase::Filling) {
            status.computers += table.Config().seats - table.People();
        }
    }
    return status;
}

// Gives, for example, "tables 2 (1 filling), seats 5 people (4 connected) and 3 computer players,
// connections 6".
std::string Lobby::StatusText(const Status& s) {
    return "tables " + std::to_string(s.tables) + " (" + std::to_string(s.filling) + " filling), seats " +
           std::to_string(s.people) + " people (" + std::to_string(s.connected) + " connected) and " +
           std::to_string(s.computers) + " computer players, connections " + std::to_string(s.connections);
}

}  // namespace server
