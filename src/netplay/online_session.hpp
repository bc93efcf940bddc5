#pragma once

#include "online/seat_view.hpp"
#include "online/server_route.hpp"
#include "platform/services/connection.hpp"
#include "rules/card.hpp"

#include <nlohmann/json.hpp>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace netplay {

/// What the player asked the server for: the next table of a size and stake, a private table
/// of his own, or a friend's private table by its code.
struct OnlineAsk {
    enum class Kind { Quick, Create, Join };
    Kind kind = Kind::Quick;
    int seats = 4;
    int stake = 50;
    std::string code;   ///< Join
    std::string level;  ///< Create: "easy", "medium", "hard" ("" for the server's)
};

/// One seat of the table as the search screen shows it (in the user's order: his own first).
struct OnlineSeat {
    bool taken = false;
    bool person = false;
    bool connected = false;
    std::string name;
};

/// The game's one connection to a game server, for the process's life: it asks for a table,
/// follows it as seats fill, hands the table scene the server's messages in order, sends the
/// user's cards, and comes back with the kept identity when the connection drops. `Step` is
/// called once a frame with the frame's real seconds and never blocks.
class OnlineSession final {
public:
    enum class Phase {
        Idle,        ///< no table asked for
        Connecting,  ///< opening the connection (or opening it again)
        Seated,      ///< at a table waiting for its deal
        Playing,     ///< the cards are dealt
        Over,        ///< the result is in
        Failed,      ///< no table to be had: `Problem` says why
    };

    /// The server of this machine (`./play --host`), where no other is set.
    static constexpr const char* kDefaultServer = "ws://127.0.0.1:7345";
    /// The file of the Server setting in the data folder.
    static constexpr const char* kServerFile = "OnlineServer.txt";

    [[nodiscard]] static OnlineSession& Instance();

    /// The server for this run (`--server`); it outranks the setting until the process ends.
    static void SetServerForRun(std::string url);
    /// The server the next table is asked of: `--server`, else the setting, else this machine's.
    [[nodiscard]] static std::string Server();
    /// The Server setting (empty: this machine's server).
    [[nodiscard]] static std::string ServerSetting();
    /// Keeps the Server setting; false, with `*why` a sentence, when it is not a server address.
    static bool SetServerSetting(const std::string& url, std::string* why);

    /// Opens a connection to `Server()` and asks for a table; drops any earlier table.
    void Begin(OnlineAsk ask);
    /// Collects what arrived, answers it, and opens the connection again when it dropped.
    void Step(double seconds);
    /// The creator's start: computer players take the empty seats now.
    void StartNow();
    /// Lays a card of the user's hand.
    void Play(rules::CardId card);
    /// Opens the connection again at once: the server answers with its whole view of the table.
    void Refresh();
    /// Leaves the table (a computer player keeps the seat) and closes the connection.
    void Leave();

    [[nodiscard]] Phase State() const noexcept { return m_phase; }
    [[nodiscard]] bool Active() const noexcept { return m_phase != Phase::Idle && m_phase != Phase::Failed; }
    /// Why there is no table, in a sentence for the player ("" while none).
    [[nodiscard]] const std::string& Problem() const noexcept { return m_problem; }
    /// Seconds since the table was asked for (real time).
    [[nodiscard]] double Waited() const noexcept { return m_waited; }
    /// The connection dropped and is being opened again.
    [[nodiscard]] bool Reconnecting() const noexcept { return m_reconnecting; }
    [[nodiscard]] const OnlineAsk& Asked() const noexcept { return m_ask; }
    /// The table's seats, the user's first (empty until the server seats him).
    [[nodiscard]] const std::vector<OnlineSeat>& Seats() const noexcept { return m_seats; }
    /// The private table's code ("" at a quick-match table).
    [[nodiscard]] const std::string& Code() const noexcept { return m_code; }
    [[nodiscard]] int Stake() const noexcept { return m_stake; }
    [[nodiscard]] const std::string& Level() const noexcept { return m_level; }
    /// The user created this private table (he may start it).
    [[nodiscard]] bool Creator() const noexcept { return m_ask.kind == OnlineAsk::Kind::Create; }
    /// What the seat knows of the table.
    [[nodiscard]] const online::SeatView& View() const noexcept { return m_view; }
    /// Whether the server messages for the table are waiting.
    [[nodiscard]] bool HasEvents() const noexcept { return !m_events.empty(); }
    /// The server's table messages since the last call (deal, turn, play, krosh, discard, out,
    /// result, state, notice), oldest first.
    [[nodiscard]] std::vector<nlohmann::json> TakeEvents();

    /// Forgets everything (tests, and a new table).
    void Reset();

private:
    void Open();
    void Handle(const nlohmann::json& message);
    void HandleError(const nlohmann::json& message);
    void TakeTable(const nlohmann::json& message);
    void Ask();
    void Fail(std::string why);
    void Dropped(const std::string& why);
    void LoadIdentity();
    void SaveIdentity() const;
    void Send(const nlohmann::json& message);

    OnlineAsk m_ask;
    Phase m_phase = Phase::Idle;
    std::unique_ptr<platform::Connection> m_connection;
    /// Which server to open next and when (back-off, the servers a server named, redirects).
    std::optional<online::ServerRoute> m_route;
    double m_clock = 0.0;  ///< real seconds since `Begin`, the route's clock
    online::SeatView m_view;
    std::deque<nlohmann::json> m_events;
    std::vector<OnlineSeat> m_seats;
    std::string m_problem;
    std::string m_token;
    std::string m_paidTable;  ///< kept as the headless client wrote it
    std::string m_table;
    std::string m_code;
    std::string m_level = "medium";
    std::string m_server;
    int m_stake = 0;
    double m_waited = 0.0;
    bool m_reconnecting = false;
    bool m_asked = false;    ///< the table was asked for on some connection
    bool m_welcomed = false; ///< this connection's `welcome` came
    bool m_everWelcomed = false;  ///< some connection of this table was welcomed
};

}  // namespace netplay
