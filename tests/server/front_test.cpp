/*
 * Runs the real server executable and talks to it over WebSocket connections, the way players
 * would. Each test starts a process of its own, takes the port from it and exchanges JSON messages
 * built by Msg() and picked out by Next(). Covered are a full match between two clients, the
 * refusal of unwanted input and origins, and the origin rule called directly without a process.
 */
#include "online/protocol.hpp"
#include "server/front/front.hpp"
#include "support/server_process.hpp"
#include "support/ws_client.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <thread>

namespace {

using testsupport::ServerProcess;
using testsupport::WsClient;

// Version and type are set last, so they replace members of the same name given by the caller.
nlohmann::json Msg(const std::string& type, nlohmann::json members = nlohmann::json::object()) {
    members["v"] = online::kProtocolVersion;
    members["type"] = type;
    return members;
}

/// The next message of a type (others skipped); null when none comes.
nlohmann::json Next(WsClient& client, const std::string& type) {
    // The bound ends the search when the server keeps sending other types; an empty Receive() ends
    // it earlier.
    for (int i = 0; i < 2000; ++i) {
        const auto text = client.Receive();
        if (!text) {
            return nullptr;
        }
        nlohmann::json message = nlohmann::json::parse(*text);
        if (message["type"] == type) {
            return message;
        }
    }
    return nullptr;
}

TEST(ServerFront, TwoFriendsAndAComputerPlayerPlayAPrivateTableToItsResult) {
    // With pace 0 the clients answer turns without a pause, so the message limit is raised to keep
    // fast play from counting as a flood.
    ServerProcess server(DORRIK_SERVER_EXECUTABLE, {"--pace", "0", "--messages-per-second", "1000", "--seed", "5"});
    ASSERT_NE(server.Port(), 0);
    WsClient ann(server.Port());
    WsClient bob(server.Port());
    ASSERT_TRUE(ann.Open() && bob.Open());
    ann.Send(Msg("hello", {{"name", "Ann"}}).dump());
    ASSERT_FALSE(Next(ann, "welcome").is_null());
    ann.Send(Msg("create", {{"seats", 3}, {"stake", 100}}).dump());
    const nlohmann::json table = Next(ann, "table");
    ASSERT_FALSE(table.is_null());
    bob.Send(Msg("hello", {{"name", "Bob"}}).dump());
    bob.Send(Msg("join", {{"code", table["code"]}}).dump());
    // Seats count from 0, so Bob has the second. Waiting for this reply also makes sure that he
    // sits before Ann starts; messages on two connections have no fixed order.
    ASSERT_EQ(Next(bob, "table")["you"], 1);
    ann.Send(Msg("start").dump());
    // Each lays the first card it may whenever its turn comes, until the result.
    auto play = [](WsClient& client, nlohmann::json& result) {
        // Only a turn message with "legal" is answered. If the connection ends or the bound is
        // reached, the result stays null and the assertion after the join fails.
        for (int i = 0; i < 5000; ++i) {
            const auto text = client.Receive();
            if (!text) {
                return;
            }
            nlohmann::json message = nlohmann::json::parse(*text);
            if (message["type"] == "turn" && message.contains("legal")) {
                client.Send(Msg("play", {{"card", message["legal"][0]}}).dump());
            } else if (message["type"] == "error") {
                ADD_FAILURE() << *text;
            } else if (message["type"] == "result") {
                result = message;
                return;
            }
        }
    };
    nlohmann::json annResult;
    nlohmann::json bobResult;
    // Both clients must answer at the same time, since the match waits for each in turn. std::ref
    // is needed because std::thread copies its arguments, and Bob's result may be read only after
    // the join.
    std::thread bobPlays(play, std::ref(bob), std::ref(bobResult));
    play(ann, annResult);
    bobPlays.join();
    ASSERT_FALSE(annResult.is_null());
    EXPECT_EQ(annResult, bobResult);
    // Two of the three seats are listed as finished.
    EXPECT_EQ(annResult["finished"].size(), 2u);
}

TEST(ServerFront, OversizedBinaryAndForeignPagesAreRefusedWithoutHarmingTheServer) {
    ServerProcess server(DORRIK_SERVER_EXECUTABLE, {"--origin", "https://cards.example"});
    ASSERT_NE(server.Port(), 0);
    {
        WsClient big(server.Port());
        ASSERT_TRUE(big.Open());
        big.Send(std::string(5000, 'x'));
        const auto reply = big.Receive();
        ASSERT_TRUE(reply);
        EXPECT_EQ(nlohmann::json::parse(*reply)["code"], "too-long");
        EXPECT_FALSE(big.Receive()) << "and the connection is closed";
    }
    {
        WsClient binary(server.Port());
        binary.Send("\x01\x02", true);
        const auto reply = binary.Receive();
        ASSERT_TRUE(reply);
        EXPECT_EQ(nlohmann::json::parse(*reply)["code"], "bad-json");
    }
    EXPECT_FALSE(WsClient(server.Port(), "https://evil.example").Open());
    EXPECT_TRUE(WsClient(server.Port(), "https://cards.example").Open());

    // The process must still answer after the refusals, and none of these connections opened a
    // table.
    const auto status = server::FetchStatus(server.Port());
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("tables 0"), std::string::npos) << *status;
}

TEST(ServerFront, OriginsOfThisMachineAreTheDefault) {
    EXPECT_TRUE(server::OriginAllowed("", {}));
    // Clients that are not browsers usually send no Origin header, which arrives here as an empty
    // text.
    EXPECT_TRUE(server::OriginAllowed("http://localhost:8080", {}));
    EXPECT_TRUE(server::OriginAllowed("http://127.0.0.1", {}));
    // The host has to match as a whole: this one merely begins with "localhost".
    EXPECT_FALSE(server::OriginAllowed("http://localhost.evil.example", {}));
    EXPECT_FALSE(server::OriginAllowed("https://cards.example", {}));
    EXPECT_TRUE(server::OriginAllowed("https://cards.example", {"https://cards.example"}));
    // A given list replaces the default, so even localhost is refused unless it is listed.
    EXPECT_FALSE(server::OriginAllowed("http://localhost", {"https://cards.example"}));
}

}  // namespace
