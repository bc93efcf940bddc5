/*
 * Checks the client's side of an online table, from the view built out of messages down to the
 * connection that carries them. An in-process table is played to its end on a simulated clock: its
 * deliveries feed one view per seat, and each view to move is compared with the table's own
 * observation before its card goes back to the table. Hand-written messages then show which
 * contradictions a view refuses. The last tests open real connections to a server process and
 * parse server addresses.
 */
#include "online/protocol.hpp"
#include "online/seat_view.hpp"
#include "platform/services/connection.hpp"
#include "platform/net/beast_connection.hpp"
#include "server/table.hpp"
#include "support/server_process.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

/// An observation as text, so that a difference reads at a glance.
std::string Describe(const bots::Observation& o) {
    // Only text for a failure message; the comparison itself is done with == on the observations.
    // inGame and finished are shown by size alone.
    nlohmann::json d;
    d["seat"] = o.seat;
    d["toPlay"] = o.toPlay;
    d["hand"] = online::CardsWire(o.hand);
    d["trick"] = online::CardsWire(o.trick.Cards());
    d["firstTrick"] = o.firstTrick;
    d["opening"] = o.opening;
    d["inGame"] = o.inGame.Size();
    d["finished"] = o.finished.Size();
    d["discarded"] = online::CardsWire(o.discarded);
    for (int s = 0; s < o.seats; ++s) {
        const auto i = static_cast<std::size_t>(s);
        d["cards"].push_back(o.cards[i]);
        d["known"].push_back(online::CardsWire(o.known[i]));
        d["voids"].push_back(o.voids[i]);
        d["laid"].push_back(online::CardsWire(o.laid[i]));
        d["pickedUp"].push_back(online::CardsWire(o.pickedUp[i]));
    }
    return d.dump();
}

/// A seat's view rebuilt from what it was sent must be what the server itself knows the seat
/// may know: the client's hint and computer player then decide as at a local table.
TEST(SeatView, WhatASeatRebuildsFromItsMessagesIsTheServersObservation) {
    for (const int seats : {3, 4, 5}) {
        server::TableConfig config;
        config.seats = seats;
        // Seeds 43, 44 and 45: each table size has its own fixed seed.
        config.seed = 40 + static_cast<std::uint64_t>(seats);
        config.pace = 0.0;
        server::Table table("t", config, 0.0);
        std::map<int, online::SeatView> views;
        for (int s = 0; s < seats; ++s) {
            table.Sit("P" + std::to_string(s), 0.0);
        }
        double now = 0.0;
        // The guard ends a table that never finishes: 5000 rounds of 0.05 are 250 simulated
        // seconds, and the phase check after the loop then fails.
        for (int guard = 0; guard < 5000 && table.CurrentPhase() != server::Table::Phase::Over; ++guard) {
            // Seat 1 goes away for a while and comes back to a view of nothing but the whole table.
            if (guard == 150) {
                table.Away(1, now);
            } else if (guard == 400) {
                // The view is emptied before Back, and deliveries are taken after both, so
                // whatever Back queues lands on the empty view.
                views[1] = online::SeatView();
                table.Back(1, now);
            }
            // Deliveries are applied before any view is compared; a view lagging behind the table
            // would differ from Observe without being wrong.
            for (server::Delivery& d : table.TakeDeliveries()) {
                ASSERT_TRUE(views[d.seat].Apply(nlohmann::json::parse(d.text))) << d.text;
            }
            (void)table.TakeLog();
            for (auto& [seat, view] : views) {
                if (!view.MyTurn().Empty()) {
                    const bots::Observation server = *table.Observe(seat);
                    bots::Observation client = view.Observation();
                    // userSeat is taken over from the server's observation, so this one field is
                    // left out of the comparison.
                    client.userSeat = server.userSeat;
                    ASSERT_TRUE(client == server) << seats << " seats, seat " << seat << "\n client " << Describe(client)
                                                  << "\n server " << Describe(server);
                    // The card comes from the view's own idea of its turn, so a refusal by the
                    // table would mean that the two disagree on what may be played.
                    ASSERT_EQ(table.Play(seat, view.MyTurn().Highest(), now), server::Table::Refusal::None);
                }
            }
            now += 0.05;
            table.Advance(now);
        }
        ASSERT_EQ(table.CurrentPhase(), server::Table::Phase::Over);
        // The loop stops as soon as the table is over, with the last messages possibly still
        // queued; the views need them to be over too.
        for (server::Delivery& d : table.TakeDeliveries()) {
            views[d.seat].Apply(nlohmann::json::parse(d.text));
        }
        for (auto& [seat, view] : views) {
            EXPECT_TRUE(view.Over());
            const auto transcript = view.TakeTranscript();
            ASSERT_FALSE(transcript.empty());
            const nlohmann::json deal = nlohmann::json::parse(transcript.front());
            EXPECT_EQ(deal["ev"], "deal");
            EXPECT_TRUE(deal["hands"][0].is_array()) << "the seat's own hand, as seat 0";
            for (int s = 1; s < seats; ++s) {
                EXPECT_TRUE(deal["hands"][static_cast<std::size_t>(s)].is_number()) << "the others only as counts";
            }
        }
    }
}

// The steps build on each other: each refused message must leave the view fit for the accepted
// ones that follow.
TEST(SeatView, MessagesThatContradictTheSeatAreNotTaken) {
    online::SeatView view;
    EXPECT_FALSE(view.Apply({{"v", 1}, {"type", "deal"}, {"hand", {"AS"}}})) << "no table yet";
    ASSERT_TRUE(view.Apply({{"v", 1}, {"type", "table"}, {"seats", 3}, {"you", 1}}));
    // With three seats the valid numbers are 0 to 2.
    EXPECT_FALSE(view.Apply({{"v", 1}, {"type", "play"}, {"seat", 7}, {"card", "AS"}}));
    EXPECT_FALSE(view.Apply({{"v", 1}, {"type", "play"}, {"seat", 1}, {"card", "AS"}})) << "not in the seat's hand";
    // This state claims seat 0 where the table message gave seat 1, and its counts are a number
    // instead of a list.
    EXPECT_FALSE(view.Apply({{"v", 1}, {"type", "state"}, {"seats", 3}, {"you", 0}, {"hand", {"AS"}}, {"counts", 3}}));
    EXPECT_EQ(view.Seat(), 1) << "a message not taken leaves the view as it was";
    // The hand's two cards agree with counts[1], and first is 1, so seat 1 may lay AS below.
    ASSERT_TRUE(view.Apply({{"v", 1}, {"type", "deal"}, {"hand", {"AS", "2C"}}, {"counts", {2, 2, 2}}, {"first", 1}}));
    EXPECT_FALSE(view.Apply({{"v", 1}, {"type", "play"}, {"seat", 2}, {"card", "2C"}})) << "another seat lays my card";
    ASSERT_TRUE(view.Apply({{"v", 1}, {"type", "play"}, {"seat", 1}, {"card", "AS"}}));
    // Only AS lies on the table here, so a pile that also names KH cannot be the trick.
    EXPECT_FALSE(view.Apply({{"v", 1}, {"type", "krosh"}, {"taker", 0}, {"cards", {"AS", "KH"}}}))
        << "the pile picked up is the trick on the table";
}

TEST(BeastConnection, ReachesTheServerWithoutBlockingAndSaysWhyItCannot) {
    platform::UseBeastConnections();
    testsupport::ServerProcess server(DORRIK_SERVER_EXECUTABLE);
    ASSERT_NE(server.Port(), 0);
    auto connection = platform::Connection::Open("ws://127.0.0.1:" + std::to_string(server.Port()) + "/");
    // Sent straight after Open, without waiting for the connection to be up; the welcome below
    // shows that the message was not lost.
    connection->Send(nlohmann::json{{"v", 1}, {"type", "hello"}, {"name", "Ann"}}.dump());
    std::vector<std::string> received;
    // At most 100 waits of 0.1 seconds, about ten in all. A closed connection ends the loop early,
    // and the size check then prints its error.
    for (int i = 0; i < 100 && received.empty() && connection->State() != platform::Connection::Status::Closed; ++i) {
        connection->Wait(0.1);
        received = connection->Poll();
    }
    ASSERT_EQ(received.size(), 1u) << connection->Error();
    EXPECT_EQ(nlohmann::json::parse(received[0])["type"], "welcome");

    // A wrong scheme is refused within Open, so Closed is expected at once; the refused port below
    // is only learned of by waiting.
    EXPECT_EQ(platform::Connection::Open("http://127.0.0.1/")->State(), platform::Connection::Status::Closed);
    const auto refused = platform::Connection::Open("ws://127.0.0.1:1/");
    for (int i = 0; i < 100 && refused->State() != platform::Connection::Status::Closed; ++i) {
        refused->Wait(0.1);
    }
    EXPECT_EQ(refused->State(), platform::Connection::Status::Closed);
    EXPECT_FALSE(refused->Error().empty());
}

TEST(BeastConnection, ServerAddressesAreReadStrictly) {
    EXPECT_TRUE(platform::ParseServerAddress("ws://127.0.0.1:7345").valid);
    // No port is given, so the wss default is filled in, as text.
    EXPECT_EQ(platform::ParseServerAddress("wss://cards.example/play").port, "443");
    EXPECT_TRUE(platform::ParseServerAddress("wss://cards.example/play").tls);
    EXPECT_FALSE(platform::ParseServerAddress("ws://:7345").valid);
    EXPECT_FALSE(platform::ParseServerAddress("ws://host:99999").valid);
    EXPECT_FALSE(platform::ParseServerAddress("ws://ho st:80").valid);
    EXPECT_FALSE(platform::ParseServerAddress("file:///etc/passwd").valid);
    // The path goes into the request as it is: a URL's characters only.
    EXPECT_EQ(platform::ParseServerAddress("ws://host/play%20now?room=2").path, "/play%20now?room=2");
    EXPECT_TRUE(platform::ParseServerAddress("ws://host/play%20now?room=2").valid);
    // A line break in the path would end the request line and turn the rest into a header.
    EXPECT_FALSE(platform::ParseServerAddress("ws://host:80/play\r\nCookie: x").valid);
    EXPECT_FALSE(platform::ParseServerAddress("ws://host:80/play now").valid);
    // A fragment is not part of an HTTP request target.
    EXPECT_FALSE(platform::ParseServerAddress("ws://host:80/play#part").valid);
    // A percent sign needs two hex digits after it, as in %20: here none follow, and in the next
    // address zz is not hex.
    EXPECT_FALSE(platform::ParseServerAddress("ws://host:80/100%").valid);
    EXPECT_FALSE(platform::ParseServerAddress("ws://host:80/%zz").valid);
}

}  // namespace
