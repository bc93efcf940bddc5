#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

/// A message connection to a game server (a WebSocket, `ws://` or `wss://`) that never blocks
/// a frame: the back end connects, sends and receives on its own (a thread on the desktop, the
/// browser's event loop in the page); the frame sends into a queue and collects what arrived.
class Connection {
public:
    enum class Status { Connecting, Open, Closed };

    virtual ~Connection() = default;
    /// Queues a text message (sent once open; dropped when closed).
    virtual void Send(std::string text) = 0;
    /// The messages that arrived since the last call, oldest first.
    [[nodiscard]] virtual std::vector<std::string> Poll() = 0;
    [[nodiscard]] virtual Status State() const = 0;
    /// Why the connection closed or failed ("" while none).
    [[nodiscard]] virtual std::string Error() const = 0;
    /// Waits at most `seconds` of wall time for a message or a change of state. Only for
    /// programs without frames (the headless online client); a frame never calls it.
    virtual void Wait(double seconds) = 0;
    virtual void Close() = 0;

    using Factory = std::function<std::unique_ptr<Connection>(const std::string& url)>;
    /// The back end that opens connections (set once at start by the program).
    static void SetFactory(Factory factory);
    /// A connection to `url` by the back end; a closed one with an error when there is none.
    [[nodiscard]] static std::unique_ptr<Connection> Open(const std::string& url);
};

/// The parts of a `ws://host:port/path` or `wss://` address; `valid` false for anything else.
struct ServerAddress {
    bool valid = false;
    bool tls = false;
    std::string host;
    std::string port;
    std::string path = "/";
};
[[nodiscard]] ServerAddress ParseServerAddress(const std::string& url);

}  // namespace platform
