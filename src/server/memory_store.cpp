/*
 * Keeps tables, join codes, quick-match offers and player records in the maps of one process. A
 * table is owned from its claim until it is dropped; renewing reports nothing, no orphans are
 * found, and table state is neither kept nor returned.
 */
#include "server/memory_store.hpp"

namespace server {

std::vector<std::string> MemoryStore::Renew(const std::vector<std::string>&, double) { return {}; }

std::vector<std::string> MemoryStore::Servers() { return {m_url}; }

std::vector<std::string> MemoryStore::Orphans(std::size_t) { return {}; }

bool MemoryStore::Claim(const std::string& table) {
    m_tables[table] = true;
    return true;
}

std::optional<Store::Owner> MemoryStore::OwnerOf(const std::string& table) {
    // Presence of the key alone decides, so an unclaimed or dropped table gives nullopt.
    if (m_tables.count(table) == 0) {
        return std::nullopt;
    }
    return Owner{true, m_url};
}

void MemoryStore::SaveTable(const std::string&, const std::string&) {}

std::optional<std::string> MemoryStore::LoadTable(const std::string&) { return std::nullopt; }

void MemoryStore::DropTable(const std::string& table, const std::string& code) {
    m_tables.erase(table);
    // The code goes only if it still names this table; a quick-match offer stays until
    // WithdrawQuick.
    if (const auto it = m_codes.find(code); it != m_codes.end() && it->second == table) {
        m_codes.erase(it);
    }
}

bool MemoryStore::ClaimCode(const std::string& code, const std::string& table) {
    // emplace never overwrites, so a taken code gives false, even to the table that holds it.
    return m_codes.emplace(code, table).second;
}

std::optional<std::string> MemoryStore::FindCode(const std::string& code) {
    const auto it = m_codes.find(code);
    return it == m_codes.end() ? std::nullopt : std::optional(it->second);
}

std::optional<std::string> MemoryStore::QuickTable(int seats, int stake) {
    const auto it = m_quick.find({seats, stake});
    return it == m_quick.end() ? std::nullopt : std::optional(it->second);
}

bool MemoryStore::OfferQuick(int seats, int stake, const std::string& table) {
    const auto [it, inserted] = m_quick.emplace(std::pair(seats, stake), table);
    // Repeating an offer is harmless: with "a" waiting for (4, 10), "a" gets true again and "b"
    // gets false.
    return inserted || it->second == table;
}

void MemoryStore::WithdrawQuick(int seats, int stake, const std::string& table) {
    // Another table's offer for the same seats and stake is left alone.
    if (const auto it = m_quick.find({seats, stake}); it != m_quick.end() && it->second == table) {
        m_quick.erase(it);
    }
}

std::optional<PlayerRecord> MemoryStore::FindPlayer(const std::string& token) {
    const auto it = m_players.find(token);
    // The caller gets a copy, so changes to it count only after SavePlayer.
    return it == m_players.end() ? std::nullopt : std::optional(it->second);
}

void MemoryStore::SavePlayer(const std::string& token, const PlayerRecord& record) { m_players[token] = record; }

void MemoryStore::DropPlayer(const std::string& token) { m_players.erase(token); }

}  // namespace server
