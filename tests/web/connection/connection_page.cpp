// A page that drives the browser's connection back end against a game server, one frame at a
// time as the game does: a server that cannot be reached, then a whole match at a private table
// of three (the other seats computer players, this seat laying its first legal card), and at its
// end a message over the server's limit, which the server answers with an error and a close.
// Then, given one, a server over TLS: its welcome, and the page's own close.
// What it saw goes to `Module.connectionReport` for tests/web/connection_test.mjs.
//   connection_page.html?server=ws://127.0.0.1:PORT&unreachable=ws://127.0.0.1:PORT2[&secure=wss://...]

#include "platform/services/connection.hpp"
#include "platform/web/web_connection.hpp"

#include <emscripten.h>
#include <emscripten/em_js.h>
#include <nlohmann/json.hpp>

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

/// A server that cannot be reached: the connection ends closed, saying why, and brings nothing.
void Unreachable(Probe& probe) {
    if (!probe.connection) {
        probe.connection = Connection::Open(probe.unreachable);
        probe.connection->Send(Message("hello").dump());
    }
    const bool closed = probe.connection->State() == Connection::Status::Closed;
    if (closed || probe.frames > kFrameLimit) {
        probe.report["unreachable"] = {{"closed", closed},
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
    if (probe.secure.empty()) {
        ++probe.phase;
        return;
    }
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
        ++probe.phase;
    }
}

void Frame() {
    Probe& probe = TheProbe();
    ++probe.frames;
    switch (probe.phase) {
        case 0: Unreachable(probe); break;
        case 1: Match(probe); break;
        case 2: Secure(probe); break;
        default: Finish(probe); break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        dorrik_report(R"({"usage": "server and unreachable addresses needed"})");
        return 2;
    }
    platform::web::UseWebConnections();
    TheProbe().server = argv[1];
    TheProbe().unreachable = argv[2];
    TheProbe().secure = argc > 3 ? argv[3] : "";
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
