/*
 * Opens a WebSocket to a server on the local machine and exchanges whole messages with it on the
 * calling thread. The constructor connects and then shakes hands; Send and Receive use that one
 * stream afterwards. Failures arrive as error codes and are turned into plain results, so a test
 * checks Open first and then what each call returns.
 */
#pragma once

// A plain WebSocket client for tests: blocking calls, each bounded by a timeout.

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <optional>
#include <string>

namespace testsupport {

class WsClient {
public:
    /// Connects to 127.0.0.1:port; `origin` is sent as a browser would ("" for none).
    explicit WsClient(std::uint16_t port, const std::string& origin = "") : m_ws(m_io) {
        namespace beast = boost::beast;
        beast::get_lowest_layer(m_ws).expires_after(std::chrono::seconds(10));
        beast::error_code ec;
        beast::get_lowest_layer(m_ws).connect(
            boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port), ec);
        if (ec) {
            return;
        }
        // Set before the handshake, because the decorator edits the upgrade request that the
        // handshake sends.
        m_ws.set_option(beast::websocket::stream_base::decorator([origin](beast::websocket::request_type& request) {
            if (!origin.empty()) {
                request.set(beast::http::field::origin, origin);
            }
        }));
        m_ws.handshake("127.0.0.1:" + std::to_string(port), "/", ec);
        m_open = !ec;
        // A message above 1 << 20 = 1048576 bytes makes the read in Receive fail.
        m_ws.read_message_max(1 << 20);
    }
    // True from a successful handshake until a Receive fails; a failed Send leaves it as it was.
    [[nodiscard]] bool Open() const noexcept { return m_open; }

    bool Send(const std::string& text, bool binary = false) {
        boost::beast::get_lowest_layer(m_ws).expires_after(std::chrono::seconds(10));
        boost::beast::error_code ec;
        m_ws.binary(binary);
        m_ws.write(boost::asio::buffer(text), ec);
        return !ec;
    }
    /// The next message, or nothing when the connection closed or `seconds` passed.
    std::optional<std::string> Receive(double seconds = 10.0) {
        boost::beast::get_lowest_layer(m_ws).expires_after(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds)));
        boost::beast::flat_buffer buffer;
        boost::beast::error_code ec;
        m_ws.read(buffer, ec);
        if (ec) {
            m_open = false;
            return std::nullopt;
        }
        return boost::beast::buffers_to_string(buffer.data());
    }

private:
    // Declared before the stream, which is built on it and must be destroyed first.
    boost::asio::io_context m_io;
    boost::beast::websocket::stream<boost::beast::tcp_stream> m_ws;
    bool m_open = false;
};

}  // namespace testsupport
