// The online load generator: many simulated players at tables of dorrik-server, each laying its
// first legal card as soon as its turn comes, and the round trip of every card measured (from
// the play sent to the server's "play" of that card back). Prints one JSON object of figures.
//
//   online_load --servers PORT[,PORT...] --tables N [--seats 4] [--seconds S]
//
// A table's players reach the processes in turn (with a shared Redis they meet at one table
// through the redirect); a player whose connection is lost comes back with its token, trying
// the processes in turn with back-off, as the game does.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// One instance, owned by main, is shared by every player. Handlers run on four threads, so the
// counters are atomic and the vector, which may reallocate as it grows, is guarded by the mutex.
struct Totals {
    std::mutex mutex;
    std::vector<double> roundTrips;  // milliseconds
    std::atomic<int> results{0};
    std::atomic<int> errors{0};
    std::atomic<int> connected{0};
    std::atomic<int> lost{0};
    std::atomic<int> reconnects{0};
    std::atomic<int> redirects{0};
    void Add(double ms) {
        const std::lock_guard lock(mutex);
        roundTrips.push_back(ms);
    }
};

// One simulated client, driven by its own callbacks. Each pending operation holds a shared_ptr to
// the player, and the stream and timer both run on m_strand, so handlers of one player never
// overlap and its members need no lock.
class Player : public std::enable_shared_from_this<Player> {
public:
    // The ports must not be empty because of the modulo; main checks that. m_ports is declared
    // before m_port, so it is already filled when m_port reads it.
    Player(asio::io_context& io, std::vector<std::uint16_t> ports, std::size_t first, int seats, int stake, Totals& totals)
        : m_strand(asio::make_strand(io)), m_timer(m_strand), m_ports(std::move(ports)), m_portIndex(first),
          m_port(m_ports[first % m_ports.size()]), m_seats(seats), m_stake(stake), m_totals(totals) {}

    // Begins a new connection, the first or a later one. Only the token, the failure count and the
    // player's settings matter across connections; what belonged to the old stream is reset here.
    void Start() {
        m_ws.emplace(m_strand);
        // A leftover entry would make the next Send find a non-empty queue and start no write, so
        // the hello would never leave.
        m_out.clear();
        m_buffer.consume(m_buffer.size());
        // A card still unanswered when the connection broke must not be timed against the new one.
        m_card.clear();
        beast::get_lowest_layer(*m_ws).expires_after(std::chrono::seconds(30));
        beast::get_lowest_layer(*m_ws).async_connect(
            tcp::endpoint(asio::ip::make_address("127.0.0.1"), m_port), [self = shared_from_this()](beast::error_code ec) {
                if (ec) {
                    self->Retry();
                    return;
                }
                // The 30-second deadline would otherwise stay in force for later reads, and a
                // player may wait longer than that for its turn.
                beast::get_lowest_layer(*self->m_ws).expires_never();
                self->m_ws->async_handshake("127.0.0.1", "/", [self](beast::error_code ec2) {
                    if (ec2) {
                        self->Retry();
                        return;
                    }
                    // Counts players rather than connections: a player that comes back adds to
                    // reconnects, not here.
                    if (!self->m_everConnected) {
                        self->m_everConnected = true;
                        self->m_totals.connected++;
                    }
                    // The token is empty on the first hello; later it is the one from the last
                    // welcome, by which the player asks for its old place.
                    self->Send(nlohmann::json{{"v", 1}, {"type", "hello"}, {"name", "load"}, {"token", self->m_token}}.dump());
                    self->Read();
                });
            });
    }

private:
    /// The connection failed or was lost: the next process after a wait (0.25 s doubling to 2 s).
    void Retry() {
        if (m_done) {
            return;
        }
        // Failures count in a row, since a table or state message sets them back to 0. The 41st
        // gives up, and counting the player as lost lets main stop waiting for it.
        if (++m_failures > 40) {
            m_totals.lost++;
            return;
        }
        m_port = m_ports[++m_portIndex % m_ports.size()];
        // Failures 1, 2, 3 and 4 wait 250, 500, 1000 and 2000 ms. Capping the shift at 3 keeps it
        // in range for the later ones; all 40 waits add up to about 76 seconds.
        m_timer.expires_after(std::chrono::milliseconds(std::min(2000, 250 << std::min(m_failures - 1, 3))));
        m_timer.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec) {
                self->m_totals.reconnects++;
                self->Start();
            }
        });
    }

    void Read() {
        m_ws->async_read(m_buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                // After a redirect the end of this connection is expected: m_port already names
                // the new process, so it reconnects without a wait and without counting a failure.
                if (self->m_moving) {
                    self->m_moving = false;
                    self->Start();
                } else if (!self->m_done) {
                    self->Retry();
                }
                return;
            }
            const std::string text = beast::buffers_to_string(self->m_buffer.data());
            self->m_buffer.consume(self->m_buffer.size());
            // With exceptions off, malformed text parses to a discarded value, which Handle drops
            // because it is not an object.
            self->Handle(nlohmann::json::parse(text, nullptr, false));
            if (!self->m_done) {
                self->Read();
            }
        });
    }

    void Handle(const nlohmann::json& m) {
        if (!m.is_object()) {
            return;
        }
        const std::string type = m.value("type", "");
        if (type == "redirect") {
            // Another process holds the table: go there at once (or, with no address, try again).
            const std::string url = m.value("url", "");
            const auto colon = url.rfind(':');
            m_totals.redirects++;
            if (colon == std::string::npos || url.empty()) {
                return;  // the server closes: Read retries
            }
            m_port = static_cast<std::uint16_t>(std::stoi(url.substr(colon + 1)));
            m_moving = true;
        } else if (type == "welcome") {
            m_token = m.value("token", "");
            // A welcome that names a table means the player already sits at one, so asking for a
            // quick game is left to those without.
            if (m.value("table", "").empty()) {
                Send(nlohmann::json{{"v", 1}, {"type", "quick"}, {"seats", m_seats}, {"stake", m_stake}}.dump());
            }
        } else if (type == "table" || type == "state") {
            m_seat = m.value("you", -1);
            // Cleared only once seated, not on a mere handshake, so a process that accepts
            // connections and drops them still uses up the attempts.
            m_failures = 0;
        } else if (type == "turn" && m.contains("legal") && !m["legal"].empty()) {
            m_card = m["legal"][0].get<std::string>();
            // Taken before Send, so the round trip includes any time the message spends in the
            // queue.
            m_sent = Clock::now();
            Send(nlohmann::json{{"v", 1}, {"type", "play"}, {"card", m_card}}.dump());
        } else if (type == "play" && m.value("seat", -1) == m_seat && m.value("card", "") == m_card && !m_card.empty()) {
            m_totals.Add(std::chrono::duration<double, std::milli>(Clock::now() - m_sent).count());
            m_card.clear();
        } else if (type == "result") {
            m_totals.results++;
            // Set before the close, so that Read is not started again and Retry does nothing.
            m_done = true;
            m_ws->async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
        } else if (type == "error") {
            m_totals.errors++;
        }
    }

    // A websocket stream allows one write at a time, so only the message that finds the queue
    // empty starts one; Write then sends the rest in order.
    void Send(std::string text) {
        m_out.push_back(std::move(text));
        if (m_out.size() == 1) {
            Write();
        }
    }

    void Write() {
        m_ws->async_write(asio::buffer(m_out.front()), [self = shared_from_this(), ws = &*m_ws](beast::error_code ec, std::size_t) {
            if (ws != &*self->m_ws) {
                return;  // a write of a connection that is gone
            }
            // No retry from here: the pending read reports the loss, and a second Retry would
            // count it twice.
            if (ec) {
                return;
            }
            // The buffer only points at the string, so the entry stays at the front until its
            // write has finished. Appending to a deque does not move it.
            self->m_out.pop_front();
            if (!self->m_out.empty()) {
                self->Write();
            }
        });
    }

    // Declared before the timer, which is constructed from it.
    asio::strand<asio::io_context::executor_type> m_strand;
    asio::steady_timer m_timer;
    std::optional<websocket::stream<beast::tcp_stream>> m_ws;
    beast::flat_buffer m_buffer;
    std::deque<std::string> m_out;
    std::vector<std::uint16_t> m_ports;
    std::size_t m_portIndex = 0;
    std::uint16_t m_port;
    std::string m_token;
    int m_failures = 0;
    bool m_moving = false;
    bool m_everConnected = false;
    int m_seats;
    int m_stake;
    Totals& m_totals;
    int m_seat = -1;
    std::string m_card;
    Clock::time_point m_sent;
    bool m_done = false;
};

// Takes a copy, so sorting leaves the caller's samples alone. The rank is rounded down: with 200
// values, 0.99 gives 197.01 and so index 197, and 1.0 gives the last, the maximum.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    return values[index];
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::uint16_t> ports;
    int tables = 100;
    int seats = 4;
    double seconds = 600.0;
    bool spread = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const std::string value = argv[i + 1];
        if (arg == "--servers") {
            // For "7001,7002" the first pass reads 7001 and moves to 5; the second finds no comma,
            // takes the rest and ends the loop.
            for (std::size_t at = 0; at < value.size();) {
                const auto comma = value.find(',', at);
                ports.push_back(static_cast<std::uint16_t>(std::stoi(value.substr(at, comma - at))));
                at = comma == std::string::npos ? value.size() : comma + 1;
            }
        } else if (arg == "--tables") {
            tables = std::stoi(value);
        } else if (arg == "--seats") {
            seats = std::stoi(value);
        } else if (arg == "--spread") {
            spread = value == "1";
        } else if (arg == "--seconds") {
            seconds = std::stod(value);
        } else {
            std::cerr << "usage: online_load --servers PORT[,PORT...] --tables N [--seats 4] [--seconds S] [--spread 1]\n";
            return 2;
        }
    }
    if (ports.empty() || tables < 1 || seats < 3 || seats > 5) {
        std::cerr << "usage: online_load --servers PORT[,PORT...] --tables N [--seats 4] [--seconds S]\n";
        return 2;
    }
    asio::io_context io;
    Totals totals;
    std::vector<std::shared_ptr<Player>> players;
    for (int t = 0; t < tables; ++t) {
        // A table's players have a stake of their own, so that each table fills with its own
        // players; they reach one process, or (--spread, processes sharing a Redis) each
        // the next one.
        for (int s = 0; s < seats; ++s) {
            // With two ports, table 3 sends all its players to index 1; with spread its four seats
            // start at 1, 0, 1, 0.
            const auto first = static_cast<std::size_t>(spread ? t + s : t);
            players.push_back(std::make_shared<Player>(io, ports, first, seats, t, totals));
        }
    }
    const Clock::time_point start = Clock::now();
    // Every player starts before any thread runs the context, so no handler can interfere, and the
    // pending connects give the threads work: run_for returns at once when there is none.
    for (auto& player : players) {
        player->Start();
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&io] { io.run_for(std::chrono::hours(1)); });
    }
    // A player ends in either results or lost, so the sum reaches the player count when all have
    // finished; the time limit covers those that never do.
    while (totals.results.load() + totals.lost.load() < static_cast<int>(players.size()) &&
           std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Stopping drops the handlers still waiting; the joins then ensure that no player touches the
    // totals while the report is built.
    io.stop();
    for (auto& thread : threads) {
        thread.join();
    }
    const std::lock_guard lock(totals.mutex);
    nlohmann::json report;
    report["tables"] = tables;
    report["players"] = players.size();
    report["connected"] = totals.connected.load();
    report["results"] = totals.results.load();
    report["lost"] = totals.lost.load();
    report["reconnects"] = totals.reconnects.load();
    report["redirects"] = totals.redirects.load();
    report["errors"] = totals.errors.load();
    report["moves"] = totals.roundTrips.size();
    report["rtt_ms_p50"] = Percentile(totals.roundTrips, 0.50);
    report["rtt_ms_p99"] = Percentile(totals.roundTrips, 0.99);
    report["rtt_ms_max"] = Percentile(totals.roundTrips, 1.0);
    report["seconds"] = std::chrono::duration<double>(Clock::now() - start).count();
    std::cout << report.dump() << std::endl;
    return 0;
}
