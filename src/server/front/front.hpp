#pragma once

#include "server/lobby.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct FrontOptions {
    std::string address = "0.0.0.0";
    std::uint16_t port = 0;  ///< 0: a free port the system picks
    /// Browser origins allowed to connect ("https://example.org"); empty: this machine's pages only.
    std::vector<std::string> origins;
    /// Connections from one address at once.
    int connectionsPerAddress = 64;
    /// Messages waiting for a slow reader before its connection is closed.
    std::size_t sendQueueLimit = 512;
};

/// The socket front of the server: WebSocket connections (TLS when given a context) handed to
/// the lobby on the io_context's one thread, the lobby's clock ticking, and a `/status` page
/// for this machine.
class Front final {
public:
    Front(boost::asio::io_context& io, Lobby& lobby, FrontOptions options,
          std::shared_ptr<boost::asio::ssl::context> tls);
    ~Front();
    Front(const Front&) = delete;
    Front& operator=(const Front&) = delete;

    /// Opens the listening socket; the port it listens on (the chosen one for port 0).
    std::uint16_t Listen();
    /// Stops accepting and closes every connection.
    void Stop();

    struct Impl;

private:
    std::shared_ptr<Impl> m_impl;
};

/// Whether a browser page of `origin` may connect (`allowed` empty: pages of this machine only).
/// Programs that send no origin are not browsers and are let in.
[[nodiscard]] bool OriginAllowed(const std::string& origin, const std::vector<std::string>& allowed);

/// The text of `/status` from a server on this machine, or nothing when none answers.
[[nodiscard]] std::optional<std::string> FetchStatus(std::uint16_t port);

}  // namespace server
