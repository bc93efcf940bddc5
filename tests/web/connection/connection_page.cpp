// A page that drives the browser's connection back end against game servers, one frame at a
// time as the game does, each step given its address in the query (and skipped without one):
//   unreachable  a server that cannot be reached: closed, saying why, nothing received;
//   server       a whole match at a private table of three (the other seats computer players,
//                this seat laying its first legal card), then a message over the server's
//                limit, which the server answers with an error and a close;
//   secure       a server over TLS: its welcome, and the page's own close;
//   refused      an address the browser refuses here (ws:// from an https page): as unreachable.
// What it saw goes to `Module.connectionReport` for tests/web/connection_test.mjs.

#include "platform/services/connection.hpp"
#include "platform/web/web_connection.hpp"

#include <emscripten.h>
#include <emscripten/em_js.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <memory>
#include <string>

namespace {

using platform::Connection;

/// Frames a case may take (about half a minute at the browser's pace) before it is given up.
constexpr int kFrameLimit = 2000;

// clang-format off
EM_JS(void, dorrik_report, (const char* text), {
    Module.connectionReport = JSON.parse(UTF8ToString(text));
});
// clang-format on

nlohmann::json Message(const std::string& type) { return {{"v", 1}, {"type", type}}; }

struct Probe {
    std::string server;
    std::string unreachable;
    std::string secure;
    std::string refused;
    int phase = 0;
    int frames = 0;
    std::unique_ptr<Connection> connection;
    nlohmann::json report = nlohmann::json::object();
    nlohmann::json counts = nlohmann::json::object();
    bool resultSeen = false;
    bool sentTooLong = false;
};

Probe& TheProbe() {
    static Probe probe;
    return probe;
}

void Finish(Probe& probe) {
    probe.connection.reset();
    dorrik_report(probe.report.dump().c_str());
    emscripten_cancel_main_loop();
}

/// A connection that cannot be: it ends closed, saying why, and brings nothing (a server that
/// cannot be reached; a plain server from a page served over https).
void NeverOpens(Probe& probe, const std::string& address, const char* name) {
    if (!probe.connection) {
        probe.connection = Connection::Open(address);
        probe.connection->Send(Message("hello").dump());
    }
    const bool closed = probe.connection->State() == Connection::Status::Closed;
    if (closed || probe.frames > kFrameLimit) {
        probe.report[name] = {{"closed", closed},
                              {"frames", probe.frames},
                              {"error", probe.connection->Error()},
                              {"messages", probe.connection->Poll().size()}};
        probe.connection.reset();
        probe.frames = 0;
        ++probe.phase;
    }
}

/// Answers one message of the match: the table is created and started, each turn of this seat
/// gets its first legal card, and after the result a message over the limit goes out.
void Answer(Probe& probe, const nlohmann::json& message) {
    const std::string type = message.value("type", "");
    probe.counts[type] = probe.counts.value(type, 0) + 1;
    if (type == "welcome") {
        nlohmann::json create = Message("create");
        create["seats"] = 3;
        create["stake"] = 50;
        probe.connection->Send(create.dump());
    } else if (type == "table" && !message.value("started", false)) {
        probe.report["code"] = message.value("code", "");
        probe.connection->Send(Message("start").dump());
    } else if (type == "turn" && message.contains("legal") && !message["legal"].empty()) {
        nlohmann::json play = Message("play");
        play["card"] = message["legal"][0];
        probe.connection->Send(play.dump());
    } else if (type == "result") {
        probe.resultSeen = true;
        probe.report["result"] = message;
    } else if (type == "error") {
        probe.report["errors"].push_back(message.value("code", ""));
    }
}

/// A whole match over the connection, then the server's close after a message over its limit.
void Match(Probe& probe) {
    if (!probe.connection) {
        probe.connection = Connection::Open(probe.server);
        // Sent while the socket still connects: it goes out once the socket is open.
        nlohmann::json hello = Message("hello");
        hello["name"] = "Page";
        probe.connection->Send(hello.dump());
    }
    for (const std::string& text : probe.connection->Poll()) {
        const nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
        if (message.is_object()) {
            Answer(probe, message);
        } else {
            probe.report["unreadable"] = probe.report.value("unreadable", 0) + 1;
        }
    }
    if (probe.resultSeen && !probe.sentTooLong) {
        probe.sentTooLong = true;
        nlohmann::json tooLong = Message("hello");
        tooLong["name"] = std::string(5000, 'x');
        probe.connection->Send(tooLong.dump());
    }
    const bool closed = probe.connection->State() == Connection::Status::Closed;
    if (closed || probe.frames > kFrameLimit * 10) {
        probe.report["match"] = {{"closed", closed}, {"error", probe.connection->Error()}, {"messages", probe.counts}};
        probe.connection.reset();
        probe.frames = 0;
        ++probe.phase;
    }
}

/// A server over TLS: the hello, its welcome, and the page's own close.
void Secure(Probe& probe) {
    if (!probe.connection) {
        probe.connection = Connection::Open(probe.secure);
        probe.connection->Send(Message("hello").dump());
    }
    bool welcomed = false;
    for (const std::string& text : probe.connection->Poll()) {
        welcomed = welcomed || nlohmann::json::parse(text, nullptr, false).value("type", "") == "welcome";
    }
    const bool closed = probe.connection->State() == Connection::Status::Closed;
    if (welcomed || closed || probe.frames > kFrameLimit) {
        probe.connection->Close();
        probe.report["secure"] = {{"welcomed", welcomed},
                                  {"closedBefore", closed},
                                  {"closedAfter", probe.connection->State() == Connection::Status::Closed},
                                  {"error", probe.connection->Error()}};
        probe.connection.reset();
        probe.frames = 0;
        ++probe.phase;
    }
}

void Frame() {
    Probe& probe = TheProbe();
    ++probe.frames;
    // Each step runs when its address was given, in this order.
    const std::array<const std::string*, 4> addresses{&probe.unreachable, &probe.server, &probe.secure, &probe.refused};
    while (probe.phase < 4 && addresses[static_cast<std::size_t>(probe.phase)]->empty()) {
        ++probe.phase;
    }
    switch (probe.phase) {
        case 0: NeverOpens(probe, probe.unreachable, "unreachable"); break;
        case 1: Match(probe); break;
        case 2: Secure(probe); break;
        case 3: NeverOpens(probe, probe.refused, "refused"); break;
        default: Finish(probe); break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        dorrik_report(R"({"usage": "four addresses (or empty): unreachable, server, secure, refused"})");
        return 2;
    }
    platform::web::UseWebConnections();
    Probe& probe = TheProbe();
    probe.unreachable = argv[1];
    probe.server = argv[2];
    probe.secure = argv[3];
    probe.refused = argv[4];
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
