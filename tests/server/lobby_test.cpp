/*
 * Drives the lobby directly, without sockets or real time: connections are plain numbers, and the
 * clock is a value the test moves. Harness passes messages in, collects the replies per connection
 * and reports closed connections back to the lobby. The tests cover seating by code and by quick
 * match, return by token, refused messages, the limits on rate and waiting, and the status report.
 * Since time stands still between calls to Advance(), messages sent in a row fall at the same
 * instant.
 */
#include "server/lobby.hpp"

#include "online/protocol.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using server::Lobby;
using server::LobbyConfig;

nlohmann::json Msg(const std::string& type, nlohmann::json members = nlohmann::json::object()) {
    members["v"] = online::kProtocolVersion;
    members["type"] = type;
    return members;
}

/// A lobby on a clock of its own, with what each connection was sent.
struct Harness {
    Lobby lobby;
    double now = 0.0;
    std::map<std::uint64_t, std::vector<nlohmann::json>> inbox;
    std::map<std::uint64_t, bool> closed;

    explicit Harness(LobbyConfig config = Config()) : lobby(std::move(config)) {}
    static LobbyConfig Config() {
        // The fixed seed keeps runs repeatable, and pace 0 takes out the pauses between turns.
        LobbyConfig config;
        config.seed = 99;
        config.pace = 0.0;
        return config;
    }
    void Pump() {
        // Plays the part of the network layer: each reply is filed under its connection, and a
        // reply marked to close is kept before the lobby is told that the connection has gone.
        // Call it after anything that can make the lobby speak, or the inbox lags behind.
        for (server::Outgoing& out : lobby.TakeOut()) {
            inbox[out.connection].push_back(nlohmann::json::parse(out.text));
            if (out.close) {
                closed[out.connection] = true;
                lobby.Closed(out.connection, now);
            }
        }
        (void)lobby.TakeLog();
    }
    // Hello() does not pass an address, so its connections share the default one and count
    // together for limits per address.
    void Open(std::uint64_t id, const std::string& address = "127.0.0.1") {
        lobby.Open(id, address, now);
    }
    void Send(std::uint64_t id, const std::string& text) {
        lobby.Receive(id, text, now);
        Pump();
    }
    void Send(std::uint64_t id, const nlohmann::json& message) { Send(id, message.dump()); }
    void Hello(std::uint64_t id, const std::string& name, const std::string& token = "") {
        Open(id);
        Send(id, Msg("hello", {{"name", name}, {"token", token}}));
    }
    void Advance(double seconds) {
        // Small steps let timers fire in order and replies be collected in between. The tolerance
        // absorbs the rounding of repeated 0.05 additions, which could otherwise cause one step
        // too many.
        for (double end = now + seconds; now < end - 1e-9;) {
            now += 0.05;
            lobby.Advance(now);
            Pump();
        }
    }
    // The newest message of the type, or null. The pointer leads into the inbox and may dangle
    // once that connection gets another message, so copy the value when it is needed longer.
    [[nodiscard]] const nlohmann::json* Last(std::uint64_t id, const std::string& type) const {
        const auto it = inbox.find(id);
        if (it == inbox.end()) {
            return nullptr;
        }
        for (auto m = it->second.rbegin(); m != it->second.rend(); ++m) {
            if ((*m)["type"] == type) {
                return &*m;
            }
        }
        return nullptr;
    }
    [[nodiscard]] int Errors(std::uint64_t id) const {
        int n = 0;
        if (const auto it = inbox.find(id); it != inbox.end()) {
            for (const auto& m : it->second) {
                n += m["type"] == "error" ? 1 : 0;
            }
        }
        return n;
    }
};

TEST(OnlineLobby, FriendsSitAtOnePrivateTableByItsCode) {
    Harness h;
    h.Hello(1, "Ann");
    h.Send(1, Msg("create", {{"seats", 4}, {"stake", 100}}));
    ASSERT_NE(h.Last(1, "table"), nullptr);
    const nlohmann::json table = *h.Last(1, "table");
    const std::string code = table["code"];
    EXPECT_TRUE(online::IsCodeForm(code));
    h.Hello(2, "Bob");
    h.Send(2, Msg("join", {{"code", code}}));
    ASSERT_NE(h.Last(2, "table"), nullptr);
    EXPECT_EQ((*h.Last(2, "table"))["table"], table["table"]);
    EXPECT_EQ((*h.Last(2, "table"))["you"], 1);
    // Bob sits at the table but did not create it, so his start is refused and Ann's is taken.
    h.Send(2, Msg("start"));
    EXPECT_EQ((*h.Last(2, "error"))["code"], "not-creator");
    h.Send(1, Msg("start"));
    EXPECT_NE(h.Last(1, "deal"), nullptr);
    EXPECT_NE(h.Last(2, "deal"), nullptr);
    // Four seats less two people leave two for computer players.
    EXPECT_EQ(h.lobby.Report().computers, 2);
}

TEST(OnlineLobby, QuickMatchSeatsPlayersOfOneSizeAndStakeTogether) {
    Harness h;
    h.Hello(1, "A");
    h.Hello(2, "B");
    h.Hello(3, "C");
    h.Send(1, Msg("quick", {{"seats", 3}, {"stake", 50}}));
    // Same size but another stake, so B gets a table of its own while A and C share one: two
    // tables in total.
    h.Send(2, Msg("quick", {{"seats", 3}, {"stake", 500}}));
    h.Send(3, Msg("quick", {{"seats", 3}, {"stake", 50}}));
    EXPECT_EQ((*h.Last(1, "table"))["table"], (*h.Last(3, "table"))["table"]);
    EXPECT_NE((*h.Last(1, "table"))["table"], (*h.Last(2, "table"))["table"]);
    EXPECT_EQ(h.lobby.Report().tables, 2);
}

TEST(OnlineLobby, AReconnectingPlayerGetsHisSeatAndTheWholeTableByHisToken) {
    LobbyConfig config = Harness::Config();
    // Pauses between moves keep the match from running on while Ann is away, so her hand can be
    // compared with the deal.
    config.pace = 1.0;
    Harness h(config);
    h.Hello(1, "Ann");
    const std::string token = (*h.Last(1, "welcome"))["token"];
    EXPECT_EQ(token.size(), 32u);
    h.Send(1, Msg("create", {{"seats", 3}}));
    h.Send(1, Msg("start"));
    const nlohmann::json deal = *h.Last(1, "deal");
    // Drops the connection as a lost network would, without a message from the player. The seat
    // stays hers, though nobody counts as connected.
    h.lobby.Closed(1, h.now);
    EXPECT_EQ(h.lobby.Report().connected, 0);
    h.Advance(1.0);
    // The connection number is new, so only the token can link her to seat 0.
    h.Hello(2, "Ann", token);
    EXPECT_EQ((*h.Last(2, "welcome"))["token"], token);
    const nlohmann::json* state = h.Last(2, "state");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ((*state)["you"], 0);
    EXPECT_EQ((*state)["hand"], deal["hand"]) << "nothing was laid yet: the hand is the one dealt";
    EXPECT_EQ(h.lobby.Report().connected, 1);

    // This token has the right length of 32 but was never handed out, so the player gets another
    // one.
    h.Hello(3, "Someone", "0123456789abcdef0123456789abcdef");
    EXPECT_NE((*h.Last(3, "welcome"))["token"], "0123456789abcdef0123456789abcdef")
        << "an identity the server never gave is not taken";
}

// An empty code accepts any error code; closes tells whether the connection must end with the
// error.
struct HostileCase {
    const char* name;
    std::string text;
    const char* code;
    bool closes;
};

TEST(OnlineLobby, EveryHostileMessageGetsOneErrorAndLeavesOtherTablesAlone) {
    // Hostile is already seated when these arrive, so the join fails with "already-seated" before
    // its code matters. The error for the 2C is left open because it depends on the deal and the
    // turn.
    const HostileCase cases[] = {
        {"over 4 KB", std::string(5000, ' ') + "{}", "too-long", true},
        {"not JSON", "{\"v\":1,\"type\":", "bad-json", false},
        {"not an object", "[1,2,3]", "bad-json", false},
        {"no version", R"({"type":"play","card":"AS"})", "bad-version", false},
        {"unknown type", R"({"v":1,"type":"cheat"})", "unknown-type", false},
        {"card not a card", R"({"v":1,"type":"play","card":"ZZ"})", "bad-card", false},
        {"card not in hand or out of turn", R"({"v":1,"type":"play","card":"2C"})", "", false},
        {"wrong code", R"({"v":1,"type":"join","code":"AAAAAA"})", "already-seated", false},
        {"bad seats", R"({"v":1,"type":"quick","seats":9})", "bad-message", false},
        {"second hello", R"({"v":1,"type":"hello","name":"x"})", "hello-twice", false},
    };
    LobbyConfig config = Harness::Config();
    // Calm and Quiet never send a card, so a short turn limit has to carry their match to its
    // result within the 400 seconds below.
    config.turnSeconds = 1.0;
    for (const HostileCase& c : cases) {
        Harness h(config);
        // A table of two others plays on beside the hostile client.
        h.Hello(10, "Calm");
        h.Hello(11, "Quiet");
        h.Send(10, Msg("create", {{"seats", 3}}));
        h.Send(11, Msg("join", {{"code", (*h.Last(10, "table"))["code"]}}));
        h.Send(10, Msg("start"));
        h.Hello(1, "Hostile");
        h.Send(1, Msg("quick", {{"seats", 3}}));
        h.Send(1, Msg("start"));  // not the creator of a quick table: one error, counted below
        // Set up may have caused errors already, so the message is judged by the difference:
        // exactly one more.
        const int before = h.Errors(1);
        h.Send(1, c.text);
        EXPECT_EQ(h.Errors(1), before + 1) << c.name;
        const nlohmann::json* error = h.Last(1, "error");
        ASSERT_NE(error, nullptr) << c.name;
        if (*c.code != '\0') {
            EXPECT_EQ((*error)["code"], c.code) << c.name;
        }
        EXPECT_EQ(h.closed[1], c.closes) << c.name;
        h.Advance(400.0);
        EXPECT_NE(h.Last(10, "result"), nullptr) << c.name << ": the other table ended";
        // Neither neighbour may see an error caused by someone else's message.
        EXPECT_EQ(h.Errors(10) + h.Errors(11), 0) << c.name;
    }
}

TEST(OnlineLobby, FloodsSilentConnectionsAndCodeGuessersAreClosed) {
    Harness h;
    h.Hello(1, "Flood");
    // The clock does not move in this loop, so the messages all fall within one second; it stops
    // as soon as the lobby closes the connection.
    for (int i = 0; i < 25 && !h.closed[1]; ++i) {
        h.Send(1, Msg("leave"));
    }
    EXPECT_TRUE(h.closed[1]);
    EXPECT_EQ((*h.Last(1, "error"))["code"], "flood");

    // Opened without a hello. It must survive 9.9 seconds and be closed by 10.1.
    h.Open(2);
    h.Advance(9.9);
    EXPECT_FALSE(h.closed[2]);
    h.Advance(0.2);
    EXPECT_TRUE(h.closed[2]);
    EXPECT_EQ((*h.Last(2, "error"))["code"], "timeout");
    EXPECT_EQ(h.Errors(2), 1);

    h.Hello(3, "Guesser");
    for (int i = 0; i < 5; ++i) {
        // Checked before each join, so the first four wrong codes must leave the connection open.
        // The fifth closes it without an extra error, which keeps the count at 5.
        EXPECT_FALSE(h.closed[3]);
        h.Send(3, Msg("join", {{"code", "ZZZZZ" + std::to_string(i + 2)}}));
    }
    EXPECT_TRUE(h.closed[3]) << "five wrong codes close the connection";
    EXPECT_EQ(h.Errors(3), 5);

    // Many connections from one address: joins are limited per address too.
    int refused = 0;
    // One join per connection keeps clear of the five-code limit. The guesser used 5 of the 30, so
    // 25 of these 40 get through to a lookup and 15 are refused.
    for (std::uint64_t id = 100; id < 140; ++id) {
        h.Hello(id, "Many");
        h.Send(id, Msg("join", {{"code", "ABCDEF"}}));
        refused += (*h.Last(id, "error"))["code"] == "too-many-joins" ? 1 : 0;
    }
    EXPECT_EQ(refused, 15) << "30 joins a minute per address, the guesser's five among them";
    // More than a minute later the address may join again, and the unknown code gives the usual
    // error.
    h.Advance(61.0);
    h.Hello(200, "Later");
    h.Send(200, Msg("join", {{"code", "ABCDEF"}}));
    EXPECT_EQ((*h.Last(200, "error"))["code"], "no-table");
}

TEST(OnlineLobby, StatusCountsTablesSeatsAndConnections) {
    Harness h;
    h.Hello(1, "A");
    h.Hello(2, "B");
    h.Send(1, Msg("quick", {{"seats", 4}}));
    Lobby::Status status = h.lobby.Report();
    EXPECT_EQ(status.connections, 2);
    EXPECT_EQ(status.tables, 1);
    EXPECT_EQ(status.filling, 1);
    // B said hello but took no seat, so two connections stand beside one seated person.
    EXPECT_EQ(status.people, 1);
    // After this wait the table no longer fills: computer players take the 3 seats left of 4.
    h.Advance(20.1);
    status = h.lobby.Report();
    EXPECT_EQ(status.filling, 0);
    EXPECT_EQ(status.computers, 3);
    EXPECT_EQ(Lobby::StatusText(status),
              "tables 1 (0 filling), seats 1 people (1 connected) and 3 computer players, connections 2");
}

}  // namespace

TEST(OnlineLobby, CardsTheTableTakesInTurnAreNoFloodButRefusedOnesAre) {
    Harness h;  // no pauses: every turn comes at once
    h.Hello(1, "Quick");
    h.Send(1, Msg("create", {{"seats", 3}}));
    h.Send(1, Msg("start"));
    int laid = 0;
    // Within one second of the lobby's clock, more cards than the limit, each in turn.
    for (int i = 0; i < 200 && !h.closed[1] && h.Last(1, "result") == nullptr; ++i) {
        const nlohmann::json* turn = h.Last(1, "turn");
        // Answers only when the turn is the newest message, so the same turn is not played twice.
        // The checks on "legal" come first because indexing a missing member or an empty array of
        // a const value is not allowed.
        if (turn != nullptr && turn->contains("legal") && !(*turn)["legal"].empty() &&
            h.inbox[1].back() == *turn) {
            h.Send(1, Msg("play", {{"card", (*turn)["legal"][0]}}));
            ++laid;
        }
        // At most 200 steps of 0.001 make 0.2 seconds, so every card falls within the same second.
        h.now += 0.001;
        h.lobby.Advance(h.now);
        h.Pump();
    }
    // Guards the test itself: with fewer cards than the limit, staying open would prove nothing.
    EXPECT_GT(laid, LobbyConfig().messagesPerSecond) << "the test laid fewer cards than the limit";
    EXPECT_FALSE(h.closed[1]);
    EXPECT_NE(h.Last(1, "result"), nullptr);
    // Cards refused (the match is over) count like any other message.
    for (int i = 0; i < 25 && !h.closed[1]; ++i) {
        h.Send(1, Msg("play", {{"card", "2C"}}));
    }
    EXPECT_TRUE(h.closed[1]);
    EXPECT_EQ((*h.Last(1, "error"))["code"], "flood");
}
