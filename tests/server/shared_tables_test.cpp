// Several server processes sharing one Redis: tables reached from either process, a process
// killed in the middle of its matches, games killed and started again at random moments.

#include "server/online_clients.hpp"
#include "support/redis_process.hpp"
#include "support/scratch_folder.hpp"

#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <thread>

namespace {

using onlinetest::Client;
using onlinetest::CodeOf;
using testsupport::RedisProcess;
using testsupport::ServerProcess;

/// Two dorrik-server processes on one Redis, by default with short leases so that a dead one's
/// tables are taken over within about a second.
struct Pair {
    RedisProcess redis;
    std::vector<std::unique_ptr<ServerProcess>> servers;

    Pair(const std::filesystem::path& folder, const std::string& pace, const std::string& leaseSeconds = "1")
        : redis(folder / "redis") {
        for (int i = 0; i < 2; ++i) {
            servers.push_back(std::make_unique<ServerProcess>(
                DORRIK_SERVER_EXECUTABLE,
                std::vector<std::string>{"--redis", redis.Url(), "--lease-seconds", leaseSeconds, "--pace", pace,
                                         "--fill-seconds", "30", "--turn-seconds", "30"}));
        }
    }
    [[nodiscard]] std::uint16_t Port(int i) const { return servers[static_cast<std::size_t>(i)]->Port(); }
    [[nodiscard]] bool Up() const { return redis.Port() != 0 && Port(0) != 0 && Port(1) != 0; }
};

/// Waits (bounded) until a client's transcript holds `lines` lines.
void WaitForLines(const Client& client, std::size_t lines) {
    for (int i = 0; i < 3000 && client.Seen().size() < lines; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

/// A private table created through the first process, every other seat joined through the
/// process `entry(i)` names: a full table of people, dealt at once.
std::vector<std::unique_ptr<Client>> SeatTable(const std::filesystem::path& root, int first, int seats, const Pair& pair,
                                               const std::function<int(int)>& entry) {
    std::vector<std::unique_ptr<Client>> clients;
    clients.push_back(std::make_unique<Client>(root, first, pair.Port(entry(0)), "new", seats));
    const std::string code = CodeOf(*clients[0]->process);
    EXPECT_TRUE(online::IsCodeForm(code)) << code;
    for (int i = 1; i < seats; ++i) {
        clients.push_back(std::make_unique<Client>(root, first + i, pair.Port(entry(i)), code, seats));
    }
    return clients;
}

std::vector<Client*> Pointers(const std::vector<std::unique_ptr<Client>>& clients) {
    std::vector<Client*> out;
    for (const auto& c : clients) {
        out.push_back(c.get());
    }
    return out;
}

TEST(SharedTables, WholeMatchesArePlayedOverTwoProcessesAndOneRedis) {
    testsupport::ScratchFolder scratch("shared");
    // No process dies here: the server's own lease, so that a process a loaded machine keeps
    // from its renewal for a second does not lose its waiting quick-match table to the other.
    Pair pair(scratch.path(), "0", "6");
    ASSERT_TRUE(pair.Up());
    // A private table: its code joined through the other process too.
    auto friends = SeatTable(scratch.path(), 0, 4, pair, [](int i) { return i % 2; });
    // Quick match: three games, two processes, one queue: one table.
    std::vector<std::unique_ptr<Client>> quick;
    for (int i = 0; i < 3; ++i) {
        quick.push_back(std::make_unique<Client>(scratch.path(), 10 + i, pair.Port(i % 2), "quick", 3));
    }
    for (auto* clients : {&friends, &quick}) {
        for (const auto& c : *clients) {
            EXPECT_EQ(c->process->Wait(120.0), 0) << c->folder;
        }
    }
    onlinetest::Referee(Pointers(friends), 4);
    onlinetest::Referee(Pointers(quick), 3);
    std::set<std::string> tables;
    for (const auto& c : quick) {
        const auto seen = c->Seen();
        tables.insert(seen.empty() ? std::string() : seen.front().value("table", ""));
    }
    EXPECT_EQ(tables.size(), 1u) << "the quick-match queue is one over both processes";
}

TEST(SharedTables, AProcessKilledMidMatchHasEveryTableEndedElsewhereWithNoCardLost) {
    testsupport::ScratchFolder scratch("shared");
    Pair pair(scratch.path(), "0.05");
    ASSERT_TRUE(pair.Up());
    // Two tables held by the first process, their players entering by either.
    auto one = SeatTable(scratch.path(), 0, 4, pair, [](int i) { return i == 0 ? 0 : i % 2; });
    auto two = SeatTable(scratch.path(), 10, 3, pair, [](int i) { return i == 0 ? 0 : 1 - i % 2; });
    // Killed at a seeded moment after the deal (the 4th to 30th line the first player saw).
    std::mt19937 random(24);
    WaitForLines(*one[0], std::uniform_int_distribution<std::size_t>(4, 30)(random));
    pair.servers[0]->Child().Kill();
    for (auto* clients : {&one, &two}) {
        for (const auto& c : *clients) {
            EXPECT_EQ(c->process->Wait(120.0), 0) << c->folder;
        }
    }
    onlinetest::Referee(Pointers(one), 4);
    onlinetest::Referee(Pointers(two), 3);
}

TEST(SharedTables, GamesKilledAndStartedAgainAtRandomMomentsComeBackThroughEitherProcess) {
    testsupport::ScratchFolder scratch("shared");
    Pair pair(scratch.path(), "0.05");
    ASSERT_TRUE(pair.Up());
    auto clients = SeatTable(scratch.path(), 0, 4, pair, [](int i) { return i % 2; });
    std::mt19937 random(7);
    std::size_t at = 3;
    for (int round = 0; round < 3; ++round) {
        at += std::uniform_int_distribution<std::size_t>(2, 12)(random);
        Client& victim = *clients[std::uniform_int_distribution<std::size_t>(0, clients.size() - 1)(random)];
        WaitForLines(*clients[0], at);
        WaitForLines(victim, 2);  // it saw the deal: its seat and hand are on record
        if (victim.process->Wait(0.05) != -1) {
            break;  // the match is over
        }
        victim.Restart(pair.Port(round % 2));
    }
    for (const auto& c : clients) {
        EXPECT_EQ(c->process->Wait(120.0), 0) << c->folder;
    }
    onlinetest::Referee(Pointers(clients), 4);
}

/// The log a server wrote so far.
std::string LogOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Waits (bounded) until a log holds `text` `times` times.
bool WaitForLog(const std::filesystem::path& file, const std::string& text, int times = 1) {
    for (int i = 0; i < 1000; ++i) {
        const std::string log = LogOf(file);
        int found = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++found;
        }
        if (found >= times) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(SharedTables, ARedisThatGoesAwayIsLoggedAndItsServerPlaysOnWithItsOwnTables) {
    testsupport::ScratchFolder scratch("shared");
    RedisProcess redis(scratch.path() / "redis");
    ASSERT_NE(redis.Port(), 0);
    const auto log = scratch.path() / "server.log";
    ServerProcess server(DORRIK_SERVER_EXECUTABLE,
                         {"--redis", redis.Url(), "--lease-seconds", "1", "--pace", "0", "--fill-seconds", "30"},
                         log.string());
    ASSERT_NE(server.Port(), 0);
    ASSERT_TRUE(WaitForLog(log, ": connected;"));
    redis.Stop();
    ASSERT_TRUE(WaitForLog(log, ": lost (")) << LogOf(log);
    // Private and quick tables alike are played in the process's own memory meanwhile.
    std::vector<std::unique_ptr<Client>> friends;
    friends.push_back(std::make_unique<Client>(scratch.path(), 0, server.Port(), "new", 3));
    const std::string code = CodeOf(*friends[0]->process);
    ASSERT_TRUE(online::IsCodeForm(code));
    for (int i = 1; i < 3; ++i) {
        friends.push_back(std::make_unique<Client>(scratch.path(), i, server.Port(), code, 3));
    }
    std::vector<std::unique_ptr<Client>> quick;
    for (int i = 0; i < 3; ++i) {
        quick.push_back(std::make_unique<Client>(scratch.path(), 10 + i, server.Port(), "quick", 3));
    }
    for (auto* clients : {&friends, &quick}) {
        for (const auto& c : *clients) {
            EXPECT_EQ(c->process->Wait(120.0), 0) << c->folder;
        }
    }
    onlinetest::Referee(Pointers(friends), 3);
    onlinetest::Referee(Pointers(quick), 3);
    // Back again: the process says so and shares its tables once more.
    ASSERT_TRUE(redis.Restart());
    EXPECT_TRUE(WaitForLog(log, ": connected; this process is", 2)) << LogOf(log);
}

}  // namespace
