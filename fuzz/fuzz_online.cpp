// Feeds arbitrary bytes to the online table's readers, line by line: as client messages to a
// lobby (one connection that said hello, beside a table of two others that plays on), and as
// server messages to a seat's view. Invariants: every message the lobby sends is one JSON
// object of version 1 within the size a client reads; no bad message reaches the other table's
// players as an error; a card of a seat's hand is never also discarded or known in another hand.

#include "online/protocol.hpp"
#include "online/seat_view.hpp"
#include "server/lobby.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

void CheckOut(server::Lobby& lobby, std::uint64_t hostile) {
    for (const server::Outgoing& out : lobby.TakeOut()) {
        const nlohmann::json message = nlohmann::json::parse(out.text, nullptr, false);
        if (!message.is_object() || message.value("v", 0) != online::kProtocolVersion || out.text.size() > 256 * 1024) {
            Fail("the lobby sent something that is not a version-1 message");
        }
        if (out.connection != hostile && message.value("type", "") == "error") {
            Fail("a bad message of one connection reached another as an error");
        }
    }
    (void)lobby.TakeLog();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    server::LobbyConfig config;
    config.seed = 1;
    config.pace = 0.0;
    server::Lobby lobby(config);
    double now = 0.0;
    lobby.Open(10, "10.0.0.1", now);
    lobby.Open(11, "10.0.0.2", now);
    lobby.Receive(10, R"({"v":1,"type":"hello","name":"A"})", now);
    lobby.Receive(11, R"({"v":1,"type":"hello","name":"B"})", now);
    lobby.Receive(10, R"({"v":1,"type":"quick","seats":3})", now);
    lobby.Receive(11, R"({"v":1,"type":"quick","seats":3})", now);
    lobby.Open(1, "10.0.0.3", now);
    CheckOut(lobby, 1);

    online::SeatView view;
    for (std::size_t at = 0; at <= input.size();) {
        const std::size_t end = std::min(input.find('\n', at), input.size());
        const std::string_view line = input.substr(at, end - at);
        at = end + 1;
        lobby.Receive(1, line, now);
        now += 0.3;
        lobby.Advance(now);
        CheckOut(lobby, 1);

        const nlohmann::json message = nlohmann::json::parse(line, nullptr, false);
        if (!message.is_discarded()) {
            (void)view.Apply(message);
            const bots::Observation& o = view.Observation();
            rules::CardSet elsewhere = o.discarded;
            for (int s = 0; s < o.seats; ++s) {
                if (s != o.seat) {
                    elsewhere |= o.known[static_cast<std::size_t>(s)];
                }
            }
            if (!(elsewhere & o.hand).Empty()) {
                Fail("a card both in the seat's hand and discarded or known in another hand");
            }
            (void)view.TakeTranscript();
        }
    }
    return 0;
}
