// Whole online matches of headless games against the server, refereed by the rules core.

#include "online/protocol.hpp"
#include "rules/table_state.hpp"
#include "support/scratch_folder.hpp"
#include "support/server_process.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <random>
#include <thread>

namespace {

using testsupport::ChildProcess;
using testsupport::ServerProcess;

constexpr int kStartCoins = 2000;  // a fresh profile's
constexpr int kEntry = 50;
constexpr int kPrize = 300;

std::vector<nlohmann::json> ReadLines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

nlohmann::json Profile(const std::filesystem::path& folder) {
    std::ifstream in(folder / "SaveFile.json");
    return nlohmann::json::parse(in, nullptr, false);
}

/// One headless game at the online table.
struct Client {
    std::filesystem::path folder;
    std::unique_ptr<ChildProcess> process;

    Client(const std::filesystem::path& root, int index, std::uint16_t port, const std::string& table, int seats)
        : folder(root / ("client" + std::to_string(index))) {
        std::filesystem::create_directories(folder);
        Start(port, table, seats, index);
    }
    void Start(std::uint16_t port, const std::string& table, int seats, int index) {
        process = std::make_unique<ChildProcess>(std::vector<std::string>{
            DORRIK_EXECUTABLE, "--headless", "--online", table, "--players", std::to_string(seats), "--autoplay",
            index % 2 == 0 ? "medium" : "easy", "--seed", std::to_string(index + 1), "--data-dir", folder.string(),
            "--server", "ws://127.0.0.1:" + std::to_string(port), "--transcript", (folder / "seen.jsonl").string()});
    }
};

/// Plays the transcripts of every client of one table through the rules core: the hands they
/// were dealt (a computer player's is the rest of the deck), every card legal and in turn, and
/// the result the server announced.
void Referee(const std::vector<Client>& clients, int seats) {
    std::vector<rules::CardSet> hands(static_cast<std::size_t>(seats));
    std::vector<bool> known(static_cast<std::size_t>(seats), false);
    std::vector<std::vector<nlohmann::json>> seen;
    for (const Client& c : clients) {
        seen.push_back(ReadLines(c.folder / "seen.jsonl"));
        const auto& lines = seen.back();
        ASSERT_GE(lines.size(), 3u);
        const int seat = lines[0]["seat"];
        const auto hand = online::ParseCardsWire(lines[1]["hands"][0]);
        ASSERT_TRUE(hand);
        for (std::size_t s = 1; s < static_cast<std::size_t>(seats); ++s) {
            EXPECT_TRUE(lines[1]["hands"][s].is_number()) << "another seat's hand is only a count";
        }
        hands[static_cast<std::size_t>(seat)] = *hand;
        known[static_cast<std::size_t>(seat)] = true;
    }
    rules::CardSet rest = rules::CardSet::All();
    for (const rules::CardSet& hand : hands) {
        rest -= hand;
    }
    for (std::size_t s = 0; s < known.size(); ++s) {
        if (!known[s]) {
            hands[s] = rest;  // at most one computer player in these tables
        }
    }
    auto state = rules::TableState::Dealt(hands, -1);
    ASSERT_TRUE(state) << "the hands dealt make one deck";
    // Every client saw the same plays in the same order, each turned to its own seat.
    std::vector<std::vector<std::pair<int, std::string>>> plays(clients.size());
    for (std::size_t c = 0; c < clients.size(); ++c) {
        const int seat = seen[c][0]["seat"];
        for (const auto& line : seen[c]) {
            if (line["ev"] == "play") {
                plays[c].emplace_back((line["seat"].get<int>() + seat) % seats, line["card"]);
            }
        }
        EXPECT_EQ(plays[c], plays[0]);
    }
    for (const auto& [seat, text] : plays[0]) {
        ASSERT_EQ(state->ToPlay(), seat);
        const auto card = online::ParseCardWire(text);
        ASSERT_TRUE(card && state->Legal().Contains(*card)) << text << " by seat " << seat;
        state->Play(*card);
    }
    ASSERT_TRUE(state->Over());
    const nlohmann::json& result = seen[0].back();
    const int seat0 = seen[0][0]["seat"];
    EXPECT_EQ(result["ev"], "result");
    EXPECT_EQ((result["winners"][0].get<int>() + seat0) % seats, state->Result().winner1);
    EXPECT_EQ((result["dorrik"].get<int>() + seat0) % seats, state->Result().dorrik);
    // Coins: the entry once, the prize once for a winner.
    for (std::size_t c = 0; c < clients.size(); ++c) {
        const int seat = seen[c][0]["seat"];
        const bool won = seat == state->Result().winner1 || seat == state->Result().winner2;
        const nlohmann::json profile = Profile(clients[c].folder);
        EXPECT_EQ(profile["UserCoins"], kStartCoins - kEntry + (won ? kPrize : 0)) << "client " << c;
        EXPECT_EQ(profile["gameWon"].get<int>() + profile["gameLoses"].get<int>(), 1);
    }
}

/// The code a game that created a table printed.
std::string CodeOf(ChildProcess& creator) {
    const auto line = creator.ReadLine(30.0);
    return line && line->rfind("code: ", 0) == 0 ? line->substr(6) : std::string();
}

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
        for (Client& c : clients) {
            EXPECT_EQ(c.process->Wait(120.0), 0) << seats << " seats";
        }
        Referee(clients, seats);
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
    const auto lines = std::uniform_int_distribution<std::size_t>(3, 40)(random);
    const std::filesystem::path seen = clients[1].folder / "seen.jsonl";
    for (int i = 0; i < 3000 && ReadLines(seen).size() < lines; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    clients[1].process->Kill();
    // The game started again on its data folder comes back to its seat (its transcript is new).
    std::filesystem::rename(seen, clients[1].folder / "before.jsonl");
    clients[1].Start(server.Port(), code, 4, 1);
    for (Client& c : clients) {
        EXPECT_EQ(c.process->Wait(120.0), 0);
    }
    const auto after = ReadLines(seen);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back()["ev"], "result");
    const auto first = ReadLines(clients[0].folder / "seen.jsonl");
    const int killedSeat = ReadLines(clients[1].folder / "before.jsonl")[0]["seat"];
    EXPECT_EQ(after.back()["dorrik"], (first.back()["dorrik"].get<int>() + first[0]["seat"].get<int>() - killedSeat + 4) % 4)
        << "both saw the same result, each from its own seat";
    const nlohmann::json profile = Profile(clients[1].folder);
    const int won = profile["gameWon"];
    EXPECT_EQ(profile["UserCoins"], kStartCoins - kEntry + won * kPrize) << "one entry, at most one prize";
    EXPECT_EQ(won + profile["gameLoses"].get<int>(), 1);
}

}  // namespace
