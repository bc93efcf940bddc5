#pragma once

// Headless games at online tables, and the referee of their transcripts: the rules core plays
// every card the clients saw again and checks the result and every client's coins.

#include "online/protocol.hpp"
#include "rules/table_state.hpp"
#include "support/server_process.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace onlinetest {

constexpr int kStartCoins = 2000;  // a fresh profile's
constexpr int kEntry = 50;
constexpr int kPrize = 300;

inline std::vector<nlohmann::json> ReadLines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
        if (!parsed.is_discarded()) {
            lines.push_back(parsed);  // a game killed mid-line leaves a part line: not a line seen
        }
    }
    return lines;
}

inline nlohmann::json Profile(const std::filesystem::path& folder) {
    std::ifstream in(folder / "SaveFile.json");
    return nlohmann::json::parse(in, nullptr, false);
}

/// One headless game at the online table; started again on its data folder, its earlier
/// transcripts are kept in order.
struct Client {
    std::filesystem::path folder;
    std::unique_ptr<testsupport::ChildProcess> process;
    std::vector<std::filesystem::path> earlier;

    Client(const std::filesystem::path& root, int index, std::uint16_t port, const std::string& table, int seats)
        : folder(root / ("client" + std::to_string(index))), m_index(index), m_table(table), m_seats(seats) {
        std::filesystem::create_directories(folder);
        Start(port);
    }
    [[nodiscard]] std::filesystem::path Transcript() const { return folder / "seen.jsonl"; }
    void Start(std::uint16_t port) {
        std::vector<std::string> args{DORRIK_EXECUTABLE, "--headless", "--online"};
        if (m_table != "quick") {
            args.push_back(m_table);  // a bare --online is the quick match
        }
        args.insert(args.end(), {"--players", std::to_string(m_seats), "--autoplay",
            m_index % 2 == 0 ? "medium" : "easy", "--seed", std::to_string(m_index + 1), "--data-dir", folder.string(),
            "--server", "ws://127.0.0.1:" + std::to_string(port), "--transcript", Transcript().string()});
        process = std::make_unique<testsupport::ChildProcess>(std::move(args));
    }
    /// Kills the game as a crash would and starts it again (its transcript so far kept).
    void Restart(std::uint16_t port) {
        process->Kill();
        const auto kept = folder / ("seen" + std::to_string(earlier.size()) + ".jsonl");
        std::error_code ec;
        std::filesystem::rename(Transcript(), kept, ec);  // none yet: nothing was seen
        earlier.push_back(kept);
        Start(port);
    }
    /// Every line it wrote, over all its runs.
    [[nodiscard]] std::vector<nlohmann::json> Seen() const {
        std::vector<nlohmann::json> all;
        for (const auto& path : earlier) {
            const auto lines = ReadLines(path);
            all.insert(all.end(), lines.begin(), lines.end());
        }
        const auto lines = ReadLines(Transcript());
        all.insert(all.end(), lines.begin(), lines.end());
        return all;
    }

private:
    int m_index = 0;
    std::string m_table;
    int m_seats = 4;
};

/// The code a game that created a table printed.
inline std::string CodeOf(testsupport::ChildProcess& creator) {
    const auto line = creator.ReadLine(30.0);
    return line && line->rfind("code: ", 0) == 0 ? line->substr(6) : std::string();
}

/// Plays the transcripts of every client of one table through the rules core: the hands they
/// were dealt (a computer player's is the rest of the deck), every card legal and in turn, the
/// same cards in the same order for every client (a client coming back is given every card
/// from the deal: what it saw before must begin them, so no card is taken back or laid twice),
/// the result the server announced, and each client's coins: the entry once, the prize once.
inline void Referee(const std::vector<Client*>& clients, int seats) {
    std::vector<rules::CardSet> hands(static_cast<std::size_t>(seats));
    std::vector<bool> known(static_cast<std::size_t>(seats), false);
    std::vector<std::vector<std::pair<int, std::string>>> plays;
    std::vector<int> seatOf;
    std::vector<nlohmann::json> results;
    for (const Client* c : clients) {
        const auto lines = c->Seen();
        ASSERT_GE(lines.size(), 3u) << c->folder;
        ASSERT_EQ(lines[0]["ev"], "match") << c->folder;
        ASSERT_EQ(lines[1]["ev"], "deal") << c->folder;
        const int seat = lines[0]["seat"];
        const auto hand = online::ParseCardsWire(lines[1]["hands"][0]);
        ASSERT_TRUE(hand);
        for (std::size_t s = 1; s < static_cast<std::size_t>(seats); ++s) {
            EXPECT_TRUE(lines[1]["hands"][s].is_number()) << "another seat's hand is only a count";
        }
        hands[static_cast<std::size_t>(seat)] = *hand;
        known[static_cast<std::size_t>(seat)] = true;
        std::vector<std::pair<int, std::string>> seen;
        for (const auto& line : lines) {
            if (line["ev"] == "play") {
                seen.emplace_back((line["seat"].get<int>() + seat) % seats, line["card"]);
            } else if (line["ev"] == "state") {
                ASSERT_TRUE(line["fromDeal"].get<bool>()) << "a table coming back holds every card from its deal";
                std::vector<std::pair<int, std::string>> whole;
                for (const auto& play : line["plays"]) {
                    whole.emplace_back((play[0].get<int>() + seat) % seats, play[1]);
                }
                ASSERT_LE(seen.size(), whole.size()) << c->folder << ": cards seen were taken back";
                EXPECT_TRUE(std::equal(seen.begin(), seen.end(), whole.begin()))
                    << c->folder << ": the table coming back is not the one seen";
                seen = whole;
            }
        }
        plays.push_back(seen);
        seatOf.push_back(seat);
        results.push_back(lines.back());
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
    for (std::size_t c = 1; c < plays.size(); ++c) {
        EXPECT_EQ(plays[c], plays[0]) << "client " << c << " saw other cards";
    }
    for (const auto& [seat, text] : plays[0]) {
        ASSERT_FALSE(state->Over()) << "a card after the end";
        ASSERT_EQ(state->ToPlay(), seat);
        const auto card = online::ParseCardWire(text);
        ASSERT_TRUE(card && state->Legal().Contains(*card)) << text << " by seat " << seat;
        state->Play(*card);
    }
    ASSERT_TRUE(state->Over());
    for (std::size_t c = 0; c < clients.size(); ++c) {
        const nlohmann::json& result = results[c];
        const int seat = seatOf[c];
        ASSERT_EQ(result["ev"], "result") << clients[c]->folder;
        EXPECT_EQ((result["winners"][0].get<int>() + seat) % seats, state->Result().winner1);
        EXPECT_EQ((result["dorrik"].get<int>() + seat) % seats, state->Result().dorrik);
        const bool won = seat == state->Result().winner1 || seat == state->Result().winner2;
        const nlohmann::json profile = Profile(clients[c]->folder);
        EXPECT_EQ(profile["UserCoins"], kStartCoins - kEntry + (won ? kPrize : 0)) << "client " << c;
        EXPECT_EQ(profile["gameWon"].get<int>() + profile["gameLoses"].get<int>(), 1);
    }
}

}  // namespace onlinetest
