// Whole online matches of headless games against the server, refereed by the rules core.

#include "server/online_clients.hpp"
#include "support/scratch_folder.hpp"

#include <random>
#include <thread>

namespace {

using onlinetest::Client;
using onlinetest::CodeOf;
using onlinetest::kEntry;
using onlinetest::kPrize;
using onlinetest::kStartCoins;
using onlinetest::Profile;
using onlinetest::ReadLines;
using testsupport::ServerProcess;

// The first game opens the table and prints its code, the others join by it. Server and folder are
// made anew for each size, so no table or profile carries over.
TEST(OnlineMatch, HeadlessGamesPlayWholeMatchesAtThreeFourAndFiveSeats) {
    for (const int seats : {3, 4, 5}) {
        testsupport::ScratchFolder scratch("online");
        ServerProcess server(DORRIK_SERVER_EXECUTABLE, {"--pace", "0", "--fill-seconds", "0.5", "--messages-per-second", "1000"});
        ASSERT_NE(server.Port(), 0);
        std::vector<Client> clients;
        clients.emplace_back(scratch.path(), 0, server.Port(), "new", seats);
        const std::string code = CodeOf(*clients[0].process);
        ASSERT_TRUE(online::IsCodeForm(code));
        // Four games at most: at five seats a computer player takes the last seat.
        for (int i = 1; i < std::min(seats, 4); ++i) {
            clients.emplace_back(scratch.path(), i, server.Port(), code, seats);
        }
        // Pointers are taken only once the vector has stopped growing, since emplace_back can move
        // the clients.
        std::vector<Client*> table;
        for (Client& c : clients) {
            EXPECT_EQ(c.process->Wait(120.0), 0) << seats << " seats";
            table.push_back(&c);
        }
        onlinetest::Referee(table, seats);
    }
}

TEST(OnlineMatch, AGameKilledAtARandomMomentComesBackToItsSeatAndPaysOnce) {
    testsupport::ScratchFolder scratch("online");
    ServerProcess server(DORRIK_SERVER_EXECUTABLE, {"--pace", "0.2", "--messages-per-second", "1000"});
    ASSERT_NE(server.Port(), 0);
    std::vector<Client> clients;
    clients.emplace_back(scratch.path(), 0, server.Port(), "new", 4);
    const std::string code = CodeOf(*clients[0].process);
    ASSERT_TRUE(online::IsCodeForm(code));
    for (int i = 1; i < 4; ++i) {
        clients.emplace_back(scratch.path(), i, server.Port(), code, 4);
    }
    std::mt19937 random(std::random_device{}());
    // A target of three or more lines lets the match line, which killedSeat is read from, be
    // written before the kill.
    const auto lines = std::uniform_int_distribution<std::size_t>(3, 40)(random);
    const std::filesystem::path seen = clients[1].folder / "seen.jsonl";
    for (int i = 0; i < 3000 && ReadLines(seen).size() < lines; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The kill comes before the rename so that the old run writes nothing more, and the rename
    // before Start because the new run writes to the same path.
    clients[1].process->Kill();
    // The game started again on its data folder comes back to its seat (its transcript is new).
    std::filesystem::rename(seen, clients[1].folder / "before.jsonl");
    clients[1].Start(server.Port());
    for (Client& c : clients) {
        EXPECT_EQ(c.process->Wait(120.0), 0);
    }
    const auto after = ReadLines(seen);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back()["ev"], "result");
    const auto first = ReadLines(clients[0].folder / "seen.jsonl");
    const int killedSeat = ReadLines(clients[1].folder / "before.jsonl")[0]["seat"];
    // Results count seats from the reader's own. Adding client 0's seat gives the table's seat,
    // subtracting killedSeat turns it to the killed game's view, and + 4 keeps it from going
    // negative: 1 seen from seat 0 is (1 + 0 - 3 + 4) % 4 = 2 seen from seat 3.
    EXPECT_EQ(after.back()["dorrik"], (first.back()["dorrik"].get<int>() + first[0]["seat"].get<int>() - killedSeat + 4) % 4)
        << "both saw the same result, each from its own seat";
    const nlohmann::json profile = Profile(clients[1].folder);
    const int won = profile["gameWon"];
    // A loss leaves 1950 and a win 2250; a second entry paid on coming back would show as 50 less.
    EXPECT_EQ(profile["UserCoins"], kStartCoins - kEntry + won * kPrize) << "one entry, at most one prize";
    EXPECT_EQ(won + profile["gameLoses"].get<int>(), 1);
}

}  // namespace
