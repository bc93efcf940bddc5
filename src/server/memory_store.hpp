/*
 * Declares a Store backed by plain maps inside one object, for a server that runs alone. Tables,
 * codes, quick-match offers and players each have their own map, so whatever ends a table has to
 * clear its entries in several of them. Nothing is written outside the object, and all of it goes
 * when the object is destroyed.
 */
#pragma once

#include "server/store.hpp"

#include <map>
#include <string>
#include <utility>

namespace server {

/// The store of a single server process, in its memory: every table is its own, and the
/// tables' state is not kept (nobody would go on with it).
class MemoryStore final : public Store {
public:
    explicit MemoryStore(std::string url = {}) : m_url(std::move(url)) {}

    // With false here, callers know that no other process could pick up a saved table.
    [[nodiscard]] bool Shared() const noexcept override { return false; }
    [[nodiscard]] std::vector<std::string> Renew(const std::vector<std::string>& tables, double now) override;
    [[nodiscard]] std::vector<std::string> Servers() override;
    [[nodiscard]] std::vector<std::string> Orphans(std::size_t limit) override;
    [[nodiscard]] bool Claim(const std::string& table) override;
    [[nodiscard]] std::optional<Owner> OwnerOf(const std::string& table) override;
    void SaveTable(const std::string& table, const std::string& state) override;
    [[nodiscard]] std::optional<std::string> LoadTable(const std::string& table) override;
    void DropTable(const std::string& table, const std::string& code) override;
    [[nodiscard]] bool ClaimCode(const std::string& code, const std::string& table) override;
    [[nodiscard]] std::optional<std::string> FindCode(const std::string& code) override;
    [[nodiscard]] std::optional<std::string> QuickTable(int seats, int stake) override;
    [[nodiscard]] bool OfferQuick(int seats, int stake, const std::string& table) override;
    void WithdrawQuick(int seats, int stake, const std::string& table) override;
    [[nodiscard]] std::optional<PlayerRecord> FindPlayer(const std::string& token) override;
    void SavePlayer(const std::string& token, const PlayerRecord& record) override;
    void DropPlayer(const std::string& token) override;
    // There is no connection to lose or regain, so there is nothing to report.
    [[nodiscard]] std::vector<std::string> TakeLog() override { return {}; }

private:
    std::string m_url;
    std::map<std::string, bool> m_tables;  ///< the tables held (all this process's)
    std::map<std::string, std::string> m_codes;
    // One table per key: a second waiting table for the same pair would have to replace the first.
    std::map<std::pair<int, int>, std::string> m_quick;
    std::map<std::string, PlayerRecord> m_players;
};

}  // namespace server
