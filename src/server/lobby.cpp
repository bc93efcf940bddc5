#include "server/lobby.hpp"

#include "bots/rng.hpp"
#include "online/protocol.hpp"
#include "server/secrets.hpp"

#include <algorithm>
#include <utility>

namespace server {

namespace {

bool IsTokenForm(std::string_view token) {
    return token.size() == 32 &&
           std::all_of(token.begin(), token.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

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

Lobby::Lobby(LobbyConfig config) : m_config(std::move(config)) {}

void Lobby::Open(std::uint64_t connection, std::string address, double now) {
    Connection c;
    c.address = std::move(address);
    c.opened = now;
    c.windowStart = now;
    m_connections[connection] = std::move(c);
}

void Lobby::Receive(std::uint64_t id, std::string_view text, double now) {
    const auto it = m_connections.find(id);
    if (it == m_connections.end() || it->second.closing) {
        return;
    }
    Connection& connection = it->second;
    if (now - connection.windowStart >= 1.0) {
        connection.windowStart = now;
        connection.inWindow = 0;
    }
    if (++connection.inWindow > m_config.messagesPerSecond) {
        Refuse(id, "flood", "too many messages in one second", true);
        return;
    }
    Handle(id, connection, text, now);
}

void Lobby::Handle(std::uint64_t id, Connection& connection, std::string_view text, double now) {
    online::ProtocolError error;
    const auto message = online::ParseClientMessage(text, error);
    if (!message) {
        Refuse(id, error.code, error.text, error.code == "too-long");
        return;
    }
    using Type = online::ClientMessage::Type;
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
            const auto level = message->level.empty() ? std::optional(m_config.level) : bots::ParseLevel(message->level);
            if (!level) {
                Refuse(id, "bad-message", "level must be easy, medium or hard");
                return;
            }
            TableEntry& entry = NewTable(message->seats, message->stake, *level, true, now);
            entry.creator = connection.token;
            SitAt(entry.table->Id(), connection.token, now);
            return;
        }
        for (auto& [tableId, entry] : m_tables) {
            const TableConfig& config = entry.table->Config();
            if (config.code.empty() && config.seats == message->seats && config.stake == message->stake &&
                entry.table->FreeSeats() > 0) {
                SitAt(tableId, connection.token, now);
                return;
            }
        }
        SitAt(NewTable(message->seats, message->stake, m_config.level, false, now).table->Id(), connection.token, now);
        return;
    }
    case Type::Join: {
        if (seated) {
            Refuse(id, "already-seated", "you already have a seat at a table");
            return;
        }
        if (!JoinAllowed(connection.address, now)) {
            Refuse(id, "too-many-joins", "too many joins from this address; wait a minute");
            return;
        }
        const auto code = m_codes.find(message->code);
        if (!online::IsCodeForm(message->code) || code == m_codes.end()) {
            const bool close = ++connection.failedJoins >= m_config.failedJoinsPerConnection;
            Refuse(id, "no-table", "no table has this code", close);
            return;
        }
        if (m_tables.at(code->second).table->FreeSeats() == 0) {
            Refuse(id, "table-full", "that table has no free seat");
            return;
        }
        SitAt(code->second, connection.token, now);
        return;
    }
    case Type::Start: {
        const auto table = seated ? m_tables.find(player.table) : m_tables.end();
        if (table == m_tables.end() || table->second.creator != connection.token) {
            Refuse(id, "not-creator", "only the table's creator starts it");
            return;
        }
        table->second.table->Start(now);
        Flush(table->second);
        return;
    }
    case Type::Play: {
        const auto table = seated ? m_tables.find(player.table) : m_tables.end();
        if (table == m_tables.end()) {
            Refuse(id, "not-playing", "you have no seat at a table");
            return;
        }
        const Table::Refusal refusal = table->second.table->Play(player.seat, message->card, now);
        if (refusal != Table::Refusal::None) {
            Refuse(id, RefusalCode(refusal), RefusalText(refusal));
        }
        Flush(table->second);
        return;
    }
    case Type::Leave:
        if (seated) {
            Unseat(player, now);
        }
        Send(id, online::Message("left").dump());
        return;
    case Type::Hello:
        break;
    }
}

void Lobby::Hello(std::uint64_t id, Connection& connection, const std::string& token, const std::string& name,
                  double now) {
    if (!connection.token.empty()) {
        Refuse(id, "hello-twice", "this connection has said hello already");
        return;
    }
    std::string identity = IsTokenForm(token) && m_players.count(token) > 0 ? token : NewToken();
    Player& player = m_players[identity];
    if (player.connection != 0 && player.connection != id) {
        // The same identity on a new connection (the old one is dead or duplicated): the newest wins.
        Refuse(player.connection, "replaced", "this identity connected again elsewhere", true);
        if (auto old = m_connections.find(player.connection); old != m_connections.end()) {
            old->second.token.clear();
        }
    }
    if (!name.empty()) {
        player.name = name;
    }
    player.connection = id;
    connection.token = identity;
    nlohmann::json welcome = online::Message("welcome");
    welcome["token"] = identity;
    welcome["name"] = player.name;
    welcome["table"] = player.table;  // "" when the identity has no seat to come back to
    Send(id, welcome.dump());
    if (!player.table.empty()) {
        if (auto table = m_tables.find(player.table); table != m_tables.end()) {
            table->second.table->Back(player.seat, now);
            Flush(table->second);
        }
    }
}

Lobby::TableEntry& Lobby::NewTable(int seats, int stake, bots::Level level, bool privateTable, double now) {
    TableConfig config;
    config.seats = seats;
    config.stake = stake;
    config.level = level;
    config.fillSeconds = privateTable ? 3.0 * m_config.fillSeconds : m_config.fillSeconds;
    config.turnSeconds = m_config.turnSeconds;
    config.pace = m_config.pace;
    ++m_tableCount;
    config.seed = m_config.seed ? bots::MixSeed(*m_config.seed, m_tableCount) : NewSeed();
    if (privateTable) {
        do {
            config.code = NewTableCode();
        } while (m_codes.count(config.code) > 0);
    }
    const std::string id = NewToken().substr(0, 12);
    TableEntry entry;
    entry.table = std::make_unique<Table>(id, config, now);
    entry.tokens.assign(static_cast<std::size_t>(seats), std::string());
    if (privateTable) {
        m_codes[config.code] = id;
    }
    auto [it, inserted] = m_tables.emplace(id, std::move(entry));
    for (std::string& line : it->second.table->TakeLog()) {
        m_log.push_back(std::move(line));
    }
    return it->second;
}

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
    if (free < 0) {
        return;
    }
    entry.tokens[static_cast<std::size_t>(free)] = token;
    player.table = tableId;
    player.seat = free;
    const int seat = entry.table->Sit(player.name, now);
    if (seat != free) {
        entry.tokens[static_cast<std::size_t>(free)].clear();
        player.table.clear();
        player.seat = -1;
    }
    Flush(entry);
}

void Lobby::Unseat(Player& player, double now) {
    auto table = m_tables.find(player.table);
    if (table != m_tables.end()) {
        TableEntry& entry = table->second;
        entry.table->Away(player.seat, now);
        entry.tokens[static_cast<std::size_t>(player.seat)].clear();
        Flush(entry);
    }
    player.table.clear();
    player.seat = -1;
}

void Lobby::Closed(std::uint64_t id, double now) {
    const auto it = m_connections.find(id);
    if (it == m_connections.end()) {
        return;
    }
    const std::string token = it->second.token;
    m_connections.erase(it);
    if (token.empty()) {
        return;
    }
    Player& player = m_players[token];
    if (player.connection != id) {
        return;
    }
    player.connection = 0;
    if (auto table = m_tables.find(player.table); table != m_tables.end()) {
        if (table->second.table->CurrentPhase() == Table::Phase::Filling) {
            Unseat(player, now);  // nobody waits for a player who left before the deal
        } else {
            table->second.table->Away(player.seat, now);
            Flush(table->second);
        }
    }
}

void Lobby::Advance(double now) {
    for (auto& [id, connection] : m_connections) {
        if (connection.token.empty() && !connection.closing && now - connection.opened >= m_config.helloSeconds) {
            Refuse(id, "timeout", "a connection says hello within 10 seconds", true);
        }
    }
    for (auto it = m_tables.begin(); it != m_tables.end();) {
        TableEntry& entry = it->second;
        entry.table->Advance(now);
        Flush(entry);
        if (entry.table->CurrentPhase() == Table::Phase::Over) {
            for (const std::string& token : entry.tokens) {
                if (!token.empty()) {
                    Player& player = m_players[token];
                    player.table.clear();
                    player.seat = -1;
                }
            }
            m_codes.erase(entry.table->Config().code);
            m_log.push_back("table " + it->first + ": closed");
            it = m_tables.erase(it);
        } else {
            ++it;
        }
    }
    // Identities with no connection and no table are forgotten.
    std::erase_if(m_players, [](const auto& p) { return p.second.connection == 0 && p.second.table.empty(); });
}

void Lobby::Flush(TableEntry& entry) {
    for (Delivery& delivery : entry.table->TakeDeliveries()) {
        const std::string& token = entry.tokens[static_cast<std::size_t>(delivery.seat)];
        if (token.empty()) {
            continue;
        }
        const auto player = m_players.find(token);
        if (player != m_players.end() && player->second.connection != 0) {
            Send(player->second.connection, std::move(delivery.text));
        }
    }
    for (std::string& line : entry.table->TakeLog()) {
        m_log.push_back(std::move(line));
    }
}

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
        if (table.CurrentPhase() != Table::Phase::Filling) {
            status.computers += table.Config().seats - table.People();
        }
    }
    return status;
}

std::string Lobby::StatusText(const Status& s) {
    return "tables " + std::to_string(s.tables) + " (" + std::to_string(s.filling) + " filling), seats " +
           std::to_string(s.people) + " people (" + std::to_string(s.connected) + " connected) and " +
           std::to_string(s.computers) + " computer players, connections " + std::to_string(s.connections);
}

}  // namespace server
