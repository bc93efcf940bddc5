#pragma once

#include <optional>
#include <string>
#include <vector>

namespace server {

/// Where an identity sits, as the server processes share it.
struct PlayerRecord {
    std::string name;
    std::string table;  ///< "" when at no table
    int seat = -1;
};

/// What the server processes of one game share: the identities, the private-table codes, the
/// quick-match queues, which process holds which table (a lease kept alive by `Renew`) and each
/// table's state, so that another process goes on with the tables of one that died. A single
/// process keeps it in its memory (`MemoryStore`); several share one Redis. A store that cannot
/// be reached answers as if it held nothing (and says so in its log): the process goes on with
/// what it holds itself.
class Store {
public:
    /// Who holds a table.
    struct Owner {
        bool self = false;  ///< this process
        std::string url;    ///< the address clients reach its holder at; "" when nobody holds it
    };

    virtual ~Store() = default;

    /// Whether other processes share it (the tables' state is kept only then).
    [[nodiscard]] virtual bool Shared() const noexcept = 0;
    /// Keeps this process listed and the leases of `tables` alive, every few seconds of `now`;
    /// the tables among them that another process holds now (taken over while this one could
    /// not renew).
    [[nodiscard]] virtual std::vector<std::string> Renew(const std::vector<std::string>& tables, double now) = 0;
    /// The addresses of the live processes, this one's included.
    [[nodiscard]] virtual std::vector<std::string> Servers() = 0;
    /// Tables whose holder's lease ran out (their process is gone), at most `limit`.
    [[nodiscard]] virtual std::vector<std::string> Orphans(std::size_t limit) = 0;

    /// Takes the lease of a new table, or of an orphan's; false when another process holds it.
    [[nodiscard]] virtual bool Claim(const std::string& table) = 0;
    /// Who holds `table`; nothing for a table the store does not know (ended or never made).
    [[nodiscard]] virtual std::optional<Owner> OwnerOf(const std::string& table) = 0;
    /// Keeps a table's state (its `Snapshot`), while this process holds its lease.
    virtual void SaveTable(const std::string& table, const std::string& state) = 0;
    /// A table's last kept state.
    [[nodiscard]] virtual std::optional<std::string> LoadTable(const std::string& table) = 0;
    /// The table ended: its lease, state and code go.
    virtual void DropTable(const std::string& table, const std::string& code) = 0;

    /// Gives a new private table its code; false when the code is taken (or cannot be kept).
    [[nodiscard]] virtual bool ClaimCode(const std::string& code, const std::string& table) = 0;
    [[nodiscard]] virtual std::optional<std::string> FindCode(const std::string& code) = 0;

    /// The quick-match table that waits for players of this size and stake.
    [[nodiscard]] virtual std::optional<std::string> QuickTable(int seats, int stake) = 0;
    /// Makes `table` the one that waits, unless another does already (false then: join that one).
    [[nodiscard]] virtual bool OfferQuick(int seats, int stake, const std::string& table) = 0;
    /// The table no longer takes players (dealt or ended); a newer offer stays.
    virtual void WithdrawQuick(int seats, int stake, const std::string& table) = 0;

    [[nodiscard]] virtual std::optional<PlayerRecord> FindPlayer(const std::string& token) = 0;
    virtual void SavePlayer(const std::string& token, const PlayerRecord& record) = 0;
    /// Forgets an identity with no table and no connection.
    virtual void DropPlayer(const std::string& token) = 0;

    /// Log lines since the last call (the store lost or found its server again, say).
    [[nodiscard]] virtual std::vector<std::string> TakeLog() = 0;
};

}  // namespace server
