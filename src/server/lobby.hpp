#pragma once

#include "bots/level.hpp"
#include "server/store.hpp"
#include "server/table.hpp"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct LobbyConfig {
    bots::Level level = bots::Level::Medium;  ///< computer players at tables that choose none
    double fillSeconds = 20.0;
    double turnSeconds = 20.0;
    double pace = 1.0;
    /// A connection that has not said hello after this long is closed.
    double helloSeconds = 10.0;
    /// More messages than this within one second close the connection. A card the table takes
    /// in turn is not counted: the turns pace those, and a quick client must not be cut for them.
    int messagesPerSecond = 20;
    /// Joins with a code that names no table: after this many the connection is closed.
    int failedJoinsPerConnection = 5;
    /// Joins by code from one address within a minute, over all its connections.
    int joinsPerAddressPerMinute = 30;
    /// Fixed seeds for the tables' deals (tests); nothing for random ones.
    std::optional<std::uint64_t> seed;
    /// A shared store's leases are renewed this often; orphaned tables are looked for as often.
    double renewSeconds = 2.0;
};

/// A message for one connection; `close` asks the socket front to close it once sent.
struct Outgoing {
    std::uint64_t connection = 0;
    std::string text;
    bool close = false;
};

/// Every connection, player and table of one server process, and the checks on what clients
/// send. The socket front hands it texts and gives it the time; it answers with texts.
class Lobby final {
public:
    /// `store`: what this process shares with others (nothing: a `MemoryStore` of its own).
    explicit Lobby(LobbyConfig config, std::unique_ptr<Store> store = nullptr);

    void Open(std::uint64_t connection, std::string address, double now);
    /// One text message of a connection.
    void Receive(std::uint64_t connection, std::string_view text, double now);
    /// The connection is gone (closed by either side).
    void Closed(std::uint64_t connection, double now);
    /// Plays the tables and closes silent connections up to `now`.
    void Advance(double now);

    [[nodiscard]] std::vector<Outgoing> TakeOut();
    [[nodiscard]] std::vector<std::string> TakeLog();

    struct Status {
        int connections = 0;
        int tables = 0;
        int filling = 0;   ///< tables waiting for players
        int people = 0;    ///< seats held by people at open tables
        int connected = 0; ///< of those, people connected now
        int computers = 0; ///< seats played by computer players
    };
    [[nodiscard]] Status Report() const;
    /// The `--status` text of a report.
    [[nodiscard]] static std::string StatusText(const Status& status);

private:
    struct Connection {
        std::string address;
        double opened = 0.0;
        std::string token;  ///< "" until hello
        double windowStart = 0.0;
        int inWindow = 0;
        int failedJoins = 0;
        bool closing = false;
    };
    struct Player {
        std::string name;
        std::string table;  ///< "" when at no table
        int seat = -1;
        std::uint64_t connection = 0;  ///< 0 when not connected
    };
    struct TableEntry {
        std::unique_ptr<Table> table;
        std::vector<std::string> tokens;  ///< per seat, "" for none
        std::string creator;
        std::uint64_t saved = 0;  ///< the table's revision last kept in a shared store
        bool offered = false;     ///< the quick-match table of its size and stake
    };
    /// Where a table named by the store is.
    enum class Place { Here, Elsewhere, Gone };

    void Handle(std::uint64_t id, Connection& connection, std::string_view text, double now);
    void Hello(std::uint64_t id, Connection& connection, const std::string& token, const std::string& name, double now);
    void SitAt(const std::string& tableId, const std::string& token, double now);
    TableEntry& NewTable(const std::string& id, int seats, int stake, bots::Level level, bool privateTable, double now);
    [[nodiscard]] static std::string NewTableId();
    /// Seats a quick-match player: at the table waiting for its size and stake here or at another
    /// process (a redirect), or at a new one that waits from now on.
    void Quick(std::uint64_t id, const std::string& token, int seats, int stake, double now);
    void Flush(TableEntry& entry, double now);
    /// Finds a table this process does not hold: taken over when its holder's lease ran out.
    Place Locate(const std::string& tableId, std::string& url, double now);
    /// Goes on with a table whose holder is gone, from its kept state; false when another
    /// process was quicker or the state cannot be taken up.
    bool TakeOver(const std::string& tableId, double now);
    /// The quick-match table of its size and stake, here and in the store; and no longer.
    void Offer(TableEntry& entry);
    void Withdraw(TableEntry& entry);
    /// Sends the connection to the process that holds what it asked for, and closes it here.
    void Redirect(std::uint64_t id, const std::string& url, const std::string& tableId);
    /// Renews the leases, hands over tables another process took, takes orphaned ones.
    void KeepShared(double now);
    /// The table ended or went to another process: its players are told where to go.
    void Close(std::map<std::string, TableEntry>::iterator it, bool ended, const std::string& url);
    void Send(std::uint64_t connection, std::string text, bool close = false);
    void Refuse(std::uint64_t connection, std::string_view code, std::string_view text, bool close = false);
    [[nodiscard]] bool JoinAllowed(const std::string& address, double now);
    void Unseat(const std::string& token, Player& player, double now);

    LobbyConfig m_config;
    std::map<std::uint64_t, Connection> m_connections;
    std::map<std::string, Player> m_players;     ///< by token
    std::map<std::string, TableEntry> m_tables;  ///< by id
    std::map<std::string, std::string> m_codes;  ///< code -> table id, of this process's tables
    std::map<std::pair<int, int>, std::string> m_quick;  ///< (seats, stake) -> this process's waiting table
    std::map<std::string, std::deque<double>> m_joins;  ///< joins by code per address, last minute
    std::unique_ptr<Store> m_store;
    double m_renewed = -1e300;  ///< when the shared store was last renewed
    std::uint64_t m_tableCount = 0;
    std::vector<Outgoing> m_out;
    std::vector<std::string> m_log;
};

}  // namespace server
