/*
 * Plays a single online match from start to finish on one thread and turns its outcome into an
 * exit status. An outer loop opens a connection, an inner one polls it, and the message handler's
 * number steers both: 0 or more ends the run, -1 goes on, and a redirect leaves this connection
 * for the next. The route, the view of the table and the payment flags outlive a single
 * connection, so a seat can be taken up again after a loss. The entry is charged before a prize
 * can be paid, and the table it was paid for is written to disk for a later start.
 */
#include "app/online_play.hpp"

#include "bots/decide.hpp"
#include "bots/rng.hpp"
#include "match/coins.hpp"
#include "netplay/online_session.hpp"
#include "online/protocol.hpp"
#include "online/seat_view.hpp"
#include "online/server_route.hpp"
#include "platform/net/connections.hpp"
#include "platform/services/connection.hpp"
#include "platform/services/storage.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "profile/statistics.hpp"
#include "simulator/match_runner.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

namespace app {

namespace {

/// A match that has not ended after this much wall time is abandoned.
constexpr double kLongestMatch = 1800.0;

using Clock = std::chrono::steady_clock;

// Seconds on the steady clock, which a change of the system's date or time does not move, so the
// time limits below hold.
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class OnlineMatch {
public:
    // The options are kept by reference and must outlive this object. Without a seed the generator
    // starts from 1, so the built-in player's random draws begin the same way in each such run.
    explicit OnlineMatch(const Options& options)
        : m_options(options), m_rng(options.seed.value_or(1)), m_route(netplay::OnlineSession::Server()) {}

    int Run() {
        LoadIdentity();
        // Opened before the first connection, so that a path that cannot be written ends the run
        // before a seat is asked for or a coin is charged. An earlier file of that name is
        // emptied.
        if (!m_options.transcript.empty()) {
            m_transcript.open(m_options.transcript, std::ios::trunc);
            if (!m_transcript) {
                std::fprintf(stderr, "dorrik: cannot write the transcript %s\n", m_options.transcript.c_str());
                return 1;
            }
        }
        const Clock::time_point start = Clock::now();
        // The route is given times in seconds from this one moment, here and in the methods that
        // read `m_start`; a second starting point would upset its comparisons.
        m_start = start;
        while (!m_view.Over() && Since(start) < kLongestMatch) {
            if (m_route.GaveUp(Since(start))) {
                std::fprintf(stderr, "dorrik: cannot reach the server %s: %s\n", m_route.Url().c_str(),
                             m_lastError.c_str());
                return Finish(1);
            }
            // A frameless program may wait: the route says how long (back-off after failures).
            const double wait = m_route.ReadyAt() - Since(start);
            // The difference is negative once the route's time has passed, and then there is no
            // sleep. With `ReadyAt()` at 12.0 and 10.5 seconds gone, the wait is 1.5 seconds.
            if (wait > 0.0) {
                std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            }
            // A connection that never opened is reported to the route here. One lost later is
            // reported inside `Play`, so the loop does not count it a second time.
            if (!Connect()) {
                m_route.Failed(Since(start));
                continue;
            }
            const int status = Play(start);
            if (status >= 0) {
                return Finish(status);
            }
        }
        std::fprintf(stderr, "dorrik: the online match did not end\n");
        return Finish(1);
    }

private:
    bool Connect() {
        m_connection = platform::Connection::Open(m_route.Url());
        // At most 200 waits of 0.05 seconds, about 10 seconds in all. A connection still
        // connecting after that is treated as failed, like a refused one.
        for (int i = 0; i < 200 && m_connection->State() == platform::Connection::Status::Connecting; ++i) {
            m_connection->Wait(0.05);
        }
        if (m_connection->State() != platform::Connection::Status::Open) {
            m_lastError = m_connection->Error();
            return false;
        }
        // The greeting goes out on each new connection with the token last received, which ties a
        // reopened connection to the same user. The token is empty when no identity has been kept
        // yet.
        nlohmann::json hello = online::Message("hello");
        hello["name"] = SaveData::Instance()->userName;
        hello["token"] = m_token;
        m_connection->Send(hello.dump());
        return true;
    }

    /// Plays on the open connection: the exit status once the match is over or cannot go on,
    /// -1 when the connection was lost (to be opened again).
    int Play(Clock::time_point start) {
        while (Since(start) < kLongestMatch) {
            m_connection->Wait(0.05);
            for (const std::string& text : m_connection->Poll()) {
                // With `false` as the last argument the parser throws nothing on malformed text
                // but returns a discarded value, so a bad line is skipped and the match goes on.
                const nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
                if (message.is_discarded() || !message.is_object()) {
                    continue;
                }
                const int status = Handle(message);
                if (status >= 0) {
                    return status;
                }
                // The rest of the polled batch is dropped, since it belongs to the server being
                // left. `Handle` has already told the route, so this is not counted as a failure.
                if (status == kMoved) {
                    m_connection->Close();
                    return -1;
                }
            }
            // Looked at after the polled messages are handled, so a result that arrived just
            // before the connection closed still counts.
            if (m_connection->State() == platform::Connection::Status::Closed) {
                m_lastError = m_connection->Error();
                m_route.Failed(Since(m_start));
                return -1;
            }
        }
        return 1;
    }

    // Returns 0 after the result, 1 when the match cannot go on, -1 to keep listening and `kMoved`
    // for a redirect. Redirects, welcomes and errors are answered first and never reach the view;
    // other messages must be accepted by the view before the steps below read from it.
    int Handle(const nlohmann::json& message) {
        const std::string type = message.value("type", "");
        if (type == "redirect") {
            // Another server process holds the table (or the one asked for): go there.
            const std::string url = message.value("url", "");
            const platform::ServerAddress address = platform::ParseServerAddress(url);
            m_route.Redirect(address.valid ? url : std::string(), Since(m_start));
            return kMoved;
        }
        if (type == "welcome") {
            // Saved as soon as it arrives, so a game stopped at any later moment can present the
            // same token when it starts again.
            m_token = message.value("token", "");
            SaveIdentity();
            if (const auto servers = message.find("servers"); servers != message.end() && servers->is_array()) {
                std::vector<std::string> urls;
                for (const nlohmann::json& url : *servers) {
                    if (url.is_string() && platform::ParseServerAddress(url.get<std::string>()).valid) {
                        urls.push_back(url.get<std::string>());
                    }
                }
                m_route.Servers(urls);
            }
            // An empty table means that the server has no seat for this user. If cards were
            // already dealt in this run, asking again would begin another match, so the run ends
            // with 1; before the deal it simply asks again.
            if (message.value("table", "").empty()) {
                if (m_asked && m_view.Dealt()) {
                    std::fprintf(stderr, "dorrik: the server no longer holds the table\n");
                    return 1;
                }
                m_asked = true;
                Ask();
            }
            return -1;
        }
        if (type == "error") {
            const std::string code = message.value("code", "");
            std::fprintf(stderr, "dorrik: the server says: %s\n", message.value("text", "").c_str());
            // These three codes mean that no seat can be had, so the run ends. Other errors are
            // printed and the match continues.
            return code == "no-table" || code == "table-full" || code == "too-many-joins" ? 1 : -1;
        }
        if (!m_view.Apply(message)) {
            std::fprintf(stderr, "dorrik: the server sent what the table cannot be: %s\n", type.c_str());
            return 1;
        }
        // Printed once even if the table is announced again after a reconnection. The flush lets a
        // program reading through a pipe pass the code on while the match is still waiting for
        // players.
        if (type == "table" && !m_codeShown && m_options.online == "new") {
            m_codeShown = true;
            std::printf("code: %s\n", message.value("code", "").c_str());
            std::fflush(stdout);
        }
        if (type == "table" || type == "state") {
            // Must come before the charge below, because a single `state` message can both set the
            // stake and cause the charge. A stake of -50 is taken as 0, so neither entry nor prize
            // is worked out from a negative number.
            m_stake = std::max(0, message.value("stake", 0));
        }
        if (type == "table" || type == "state") {
            // Parsing the name and writing it back leaves one of the known names for the
            // statistics; an unknown or absent level becomes medium.
            const auto level = bots::ParseLevel(message.value("level", ""));
            m_level = bots::LevelName(level.value_or(bots::Level::Medium));
        }
        if (type == "table" || type == "state") {
            // Set before the charge below, which compares this name with the table already paid
            // for.
            m_table = message.value("table", "");
            m_route.Seated();
        }
        if ((type == "deal" || type == "state") && !m_charged) {
            if (!m_table.empty() && m_table == m_chargedTable) {
                m_charged = true;  // a game started again at the table whose entry it paid
            } else {
                Charge();
            }
        }
        if (type == "state" && message.contains("plays")) {
            // Coming back: every card laid from the deal, as the server holds them (seats turned
            // so that this seat is 0, as in every other line), cards laid while away included.
            const int seats = m_view.Observation().seats;
            // Adding the seat count keeps the remainder from going negative. With 4 seats and this
            // user in seat 3, a card from seat 1 becomes (1 - 3 + 4) % 4 = 2, and the user's own
            // becomes 0. Entries of another shape are left out.
            nlohmann::json plays = nlohmann::json::array();
            for (const nlohmann::json& play : message.at("plays")) {
                if (play.is_array() && play.size() == 2 && play[0].is_number_integer()) {
                    plays.push_back({(play[0].get<int>() - m_view.Seat() + seats) % seats, play[1]});
                }
            }
            Write({{"ev", "state"}, {"plays", plays}, {"fromDeal", message.value("playsFromDeal", false)}});
        }
        // Written ahead of the view's own lines, so the match heading comes before the play it
        // describes.
        if (type == "deal") {
            Write({{"ev", "match"}, {"players", m_view.Observation().seats}, {"online", true},
                   {"seat", m_view.Seat()}, {"table", m_table}});
        }
        for (const std::string& line : m_view.TakeTranscript()) {
            m_transcript << line << '\n';
        }
        if (m_transcript.is_open()) {
            m_transcript.flush();  // what the seat saw stays on disk if the game is killed
        }
        // `Choose` needs at least one legal card, which the test for an empty turn ensures.
        // Without autoplay nothing is sent.
        if (type == "turn" && !m_view.MyTurn().Empty() && m_options.autoplay) {
            nlohmann::json play = online::Message("play");
            play["card"] = online::CardWire(Choose());
            m_connection->Send(play.dump());
        }
        // The status is 0 for a loss as well as a win: it says that the match was played to its
        // end.
        if (type == "result") {
            Pay(message);
            return 0;
        }
        return -1;
    }

    // The last branch takes the text as a table's code, since the option parser leaves `online` as
    // quick, new or something of a code's form. Without `--players` the request is for 4 seats.
    void Ask() {
        const int seats = m_options.players.value_or(4);
        nlohmann::json ask;
        if (m_options.online == "new") {
            ask = online::Message("create");
        } else if (m_options.online == "quick") {
            ask = online::Message("quick");
        } else {
            ask = online::Message("join");
            ask["code"] = m_options.online;
        }
        ask["seats"] = seats;
        ask["stake"] = kQuickPlayEntryFee;
        m_connection->Send(ask.dump());
    }

    // The set of legal cards must not be empty. Easy draws one at random by stepping a drawn
    // offset into the set; the other levels ask the bots' decision code.
    rules::CardId Choose() {
        const rules::CardSet legal = m_view.MyTurn();
        if (m_options.autoplayLevel == bots::Level::Easy) {
            auto it = legal.begin();
            std::advance(it, m_rng.Below(static_cast<std::uint32_t>(legal.Count())));
            return *it;
        }
        bots::Observation observation = m_view.Observation();
        // The decision is made for the seat to play, so the observation is set to this user's turn
        // before it is handed over.
        observation.toPlay = observation.seat;
        const rules::CardId card = bots::Decide(m_options.autoplayLevel, observation, m_rng.Next());
        // A choice outside the legal set is replaced by the lowest legal card, so an illegal play
        // is not sent.
        return legal.Contains(card) ? card : legal.Lowest();
    }

    /// The entry, once, when the cards are dealt (or the table is first seen already dealt).
    void Charge() {
        SaveData* profile = SaveData::Instance();
        // Counted with the entry and not with the result, so a match that breaks off counts as
        // played but neither won nor lost.
        profile->GamePlayed = Coins::Add(profile->GamePlayed, 1);
        profile->UserCoins = Coins::Sub(profile->UserCoins, m_stake);
        SaveLoadManager::SaveGame();
        Statistics::Live().AddCoinsLost(m_stake);
        Statistics::Save();
        // The flag stops a second charge in this run; the table's name, saved with the identity,
        // stops one after a restart, when `Handle` finds the same name again.
        m_charged = true;
        m_chargedTable = m_table;
        SaveIdentity();
    }

    /// The prize, once, when the server names the user a winner.
    void Pay(const nlohmann::json& result) {
        // A repeated result pays nothing more, and a result for which no entry was charged pays
        // nothing at all.
        if (m_paid || !m_charged) {
            return;
        }
        m_paid = true;
        SaveData* profile = SaveData::Instance();
        const int seat = m_view.Seat();
        // The prize stands to the entry as at the headless local table.
        const int prize = Coins::Mul(m_stake, kQuickPlayPrize / kQuickPlayEntryFee);
        Statistics::Place place = Statistics::Place::Neither;
        // A winner missing from the result reads as -1, which is no seat number.
        if (result.value("winner1", -1) == seat || result.value("winner2", -1) == seat) {
            place = result.value("winner1", -1) == seat ? Statistics::Place::First : Statistics::Place::Second;
            profile->gameWon = Coins::Add(profile->gameWon, 1);
            profile->UserCoins = Coins::Add(profile->UserCoins, prize);
        } else {
            // Ending in neither place still adds to the losses, since that count takes in everyone
            // who is not one of the two winners.
            place = result.value("dorrik", -1) == seat ? Statistics::Place::Dorrik : Statistics::Place::Neither;
            profile->gameLoses = Coins::Add(profile->gameLoses, 1);
        }
        SaveLoadManager::SaveGame();
        Statistics& statistics = Statistics::Live();
        statistics.RecordMatch(m_view.Observation().seats, m_level, place);
        if (place == Statistics::Place::First || place == Statistics::Place::Second) {
            statistics.AddCoinsWon(prize);
        }
        Statistics::Save();
    }

    /// The identity and the table whose entry is paid, kept in the data folder so that a game
    /// started again comes back to its seat and pays no second entry.
    [[nodiscard]] static std::string IdentityPath() { return platform::Storage::DataFolder() + "/OnlineIdentity.json"; }

    void LoadIdentity() {
        // A missing or unreadable file yields no JSON object, so both strings stay empty and the
        // run begins as a new user with no paid table.
        std::ifstream in(IdentityPath());
        const nlohmann::json kept = nlohmann::json::parse(in, nullptr, false);
        if (kept.is_object()) {
            m_token = kept.value("token", "");
            m_chargedTable = kept.value("paidTable", "");
        }
    }

    void SaveIdentity() const {
        const std::string path = IdentityPath();
        const std::string temporary = path + ".tmp";
        {
            // The text goes to a temporary file that replaces the kept one by renaming, so a write
            // that fails or is cut short leaves the old identity whole. The inner block closes the
            // stream before the rename.
            std::ofstream out(temporary, std::ios::trunc);
            out << nlohmann::json{{"token", m_token}, {"paidTable", m_chargedTable}}.dump() << '\n';
            if (!out.flush()) {
                std::fprintf(stderr, "dorrik: cannot keep the online identity in %s\n", path.c_str());
                return;
            }
        }
        std::error_code ec;
        std::filesystem::rename(temporary, path, ec);
    }

    void Write(const nlohmann::json& line) {
        if (m_transcript.is_open()) {
            m_transcript << line.dump() << '\n';
        }
    }

    int Finish(int status) {
        if (m_transcript.is_open()) {
            m_transcript.close();
            // Stream errors stay set, so this single test after closing also catches a write that
            // failed much earlier. The status then becomes 1 even when the match itself ended
            // well.
            if (!m_transcript) {
                std::fprintf(stderr, "dorrik: the transcript could not be written whole\n");
                return 1;
            }
        }
        // Null when the run ends before a first connection was tried.
        if (m_connection) {
            m_connection->Close();
        }
        return status;
    }

    /// Handle's answer for a redirect: this connection is done, the next one opens at once.
    static constexpr int kMoved = -2;

    const Options& m_options;
    bots::Rng m_rng;
    online::ServerRoute m_route;
    Clock::time_point m_start = Clock::now();
    std::unique_ptr<platform::Connection> m_connection;
    // Kept across connections, so that after a loss `Dealt()` still tells whether cards had been
    // dealt.
    online::SeatView m_view;
    std::ofstream m_transcript;
    std::string m_token;
    std::string m_table;
    // The table whose entry is paid, possibly by an earlier run; `m_table` is the one the server
    // last named.
    std::string m_chargedTable;
    std::string m_lastError;
    std::string m_level = "medium";  ///< the computer players' level, as the statistics name it
    int m_stake = 0;
    bool m_codeShown = false;
    bool m_asked = false;
    bool m_charged = false;
    bool m_paid = false;
};

}  // namespace

// The profile is loaded first because the coin check reads it, and the check comes before any
// connection, so a user who cannot pay the entry does not take a seat.
int RunOnline(const Options& options) {
    SaveLoadManager::LoadGame();
    if (SaveData::Instance()->UserCoins < kQuickPlayEntryFee) {
        std::fprintf(stderr, "dorrik: the profile's %d coins do not cover the entry of %d\n",
                     SaveData::Instance()->UserCoins, kQuickPlayEntryFee);
        return 1;
    }
    platform::UseGameConnections();
    return OnlineMatch(options).Run();
}

}  // namespace app
