/*
 * Runs a WebSocket client, plain or TLS, on a thread of its own. The constructor starts that
 * thread, which connects with blocking calls and then serves the io_context: a read that renews
 * itself fills the inbox, and writes drain the outbox one at a time. Send and Close reach the
 * thread by posting to the io_context, while Poll, State, Error and Wait look at the inbox, status
 * and error under the mutex. Errors in connecting, reading or writing end in Fail, which sets the
 * status to Closed and wakes waiters.
 */
#include "platform/net/beast_connection.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <openssl/ssl.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>

namespace platform {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

/// Messages the server may send at most (its own are far smaller).
constexpr std::size_t kReadLimit = 256 * 1024;

class BeastConnection final : public Connection {
public:
    explicit BeastConnection(const std::string& url)
        : m_address(ParseServerAddress(url)), m_work(asio::make_work_guard(m_io)) {
        m_thread = std::thread([this] { Run(); });
    }
    ~BeastConnection() override {
        Close();
        // Dropping the guard and stopping the context makes run() return even with a read pending,
        // so the join can finish. A stop that comes before run() starts still counts.
        m_work.reset();
        m_io.stop();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    void Send(std::string text) override {
        // Posted handlers wait until Connect has returned and run() starts, so text sent while
        // connecting goes out after the handshake.
        asio::post(m_io, [this, text = std::move(text)]() mutable {
            m_outbox.push_back(std::move(text));
            // A size of 1 means nothing else is queued or being written. With more, the running
            // write's handler goes on to this text; a second async_write meanwhile would break
            // Beast's rule of one write at a time.
            if (m_open && m_outbox.size() == 1) {
                Write();
            }
        });
    }
    std::vector<std::string> Poll() override {
        const std::lock_guard lock(m_mutex);
        std::vector<std::string> out(std::make_move_iterator(m_inbox.begin()), std::make_move_iterator(m_inbox.end()));
        m_inbox.clear();
        return out;
    }
    Status State() const override {
        const std::lock_guard lock(m_mutex);
        return m_status;
    }
    std::string Error() const override {
        const std::lock_guard lock(m_mutex);
        return m_error;
    }
    // Returns at once when a message is already waiting or the connection is closed; otherwise a
    // message from Read or a call of Fail ends the wait early.
    void Wait(double seconds) override {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::duration<double>(seconds),
                           [this] { return !m_inbox.empty() || m_status == Status::Closed; });
    }
    void Close() override {
        asio::post(m_io, [this] {
            // The flag also guards the pointer: after a failed Connect, m_ws still holds a null
            // one.
            if (m_open) {
                m_open = false;
                std::visit([](auto& ws) { ws->async_close(websocket::close_code::normal, [](beast::error_code) {}); }, m_ws);
            }
        });
    }

private:
    using Plain = websocket::stream<beast::tcp_stream>;
    using Secure = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

    void Run() {
        try {
            Connect();
        } catch (const std::exception& e) {
            Fail(e.what());
        }
        // After a failed connect the thread stays here too, held by the work guard, until the
        // destructor stops the context.
        m_io.run();
    }

    void Connect() {
        tcp::resolver resolver(m_io);
        const auto endpoints = resolver.resolve(m_address.host, m_address.port);
        const std::string host = m_address.host + ":" + m_address.port;
        if (m_address.tls) {
            m_tls.set_default_verify_paths();
            m_tls.set_verify_mode(asio::ssl::verify_peer);
            auto ws = std::make_unique<Secure>(m_io, m_tls);
            beast::get_lowest_layer(*ws).expires_after(std::chrono::seconds(10));
            beast::get_lowest_layer(*ws).connect(endpoints);
            // The server's name for SNI (what the SSL_set_tlsext_host_name macro does, without its cast).
            if (SSL_ctrl(ws->next_layer().native_handle(), SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                         static_cast<void*>(m_address.host.data())) != 1) {
                throw std::runtime_error("cannot name the server for TLS");
            }
            // verify_peer alone checks the certificate's chain; this callback also ties the
            // certificate to the host asked for. It must be in place before the handshake.
            ws->next_layer().set_verify_callback(asio::ssl::host_name_verification(m_address.host));
            ws->next_layer().handshake(asio::ssl::stream_base::client);
            Handshake(*ws, host);
            m_ws = std::move(ws);
        } else {
            auto ws = std::make_unique<Plain>(m_io);
            beast::get_lowest_layer(*ws).expires_after(std::chrono::seconds(10));
            beast::get_lowest_layer(*ws).connect(endpoints);
            Handshake(*ws, host);
            m_ws = std::move(ws);
        }
        m_open = true;
        {
            const std::lock_guard lock(m_mutex);
            m_status = Status::Open;
        }
        m_changed.notify_all();
        Read();
        if (!m_outbox.empty()) {
            Write();
        }
    }

    template <class Ws>
    void Handshake(Ws& ws, const std::string& host) {
        // From here the WebSocket layer's own timeouts take over; the tcp_stream timer is turned
        // off so the two do not interfere.
        beast::get_lowest_layer(ws).expires_never();
        ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        ws.read_message_max(kReadLimit);
        ws.handshake(host, m_address.path);
        ws.text(true);
    }

    void Read() {
        std::visit([this](auto& ws) {
            ws->async_read(m_buffer, [this](beast::error_code ec, std::size_t) {
                if (ec) {
                    Fail(ec == websocket::error::closed ? "the server closed the connection" : ec.message());
                    return;
                }
                {
                    const std::lock_guard lock(m_mutex);
                    m_inbox.push_back(beast::buffers_to_string(m_buffer.data()));
                }
                // async_read appends to the buffer, so a message left in it would be repeated at
                // the head of the next.
                m_buffer.consume(m_buffer.size());
                m_changed.notify_all();
                Read();
            });
        }, m_ws);
    }

    void Write() {
        std::visit([this](auto& ws) {
            // The buffer only points at the front string. It stays valid while Send appends,
            // because push_back on a deque does not move its elements, and the string is popped
            // only once the write is done.
            ws->async_write(asio::buffer(m_outbox.front()), [this](beast::error_code ec, std::size_t) {
                if (ec) {
                    Fail(ec.message());
                    return;
                }
                m_outbox.pop_front();
                if (!m_outbox.empty() && m_open) {
                    Write();
                }
            });
        }, m_ws);
    }

    void Fail(const std::string& error) {
        m_open = false;
        {
            const std::lock_guard lock(m_mutex);
            // Read and write can both fail on one broken connection; the first reason is kept.
            if (m_status != Status::Closed) {
                m_status = Status::Closed;
                m_error = error;
            }
        }
        m_changed.notify_all();
    }

    ServerAddress m_address;
    asio::io_context m_io;
    asio::executor_work_guard<asio::io_context::executor_type> m_work;
    asio::ssl::context m_tls{asio::ssl::context::tls_client};
    // Declared after m_io and m_tls, so the stream is destroyed before the contexts it uses.
    std::variant<std::unique_ptr<Plain>, std::unique_ptr<Secure>> m_ws;
    beast::flat_buffer m_buffer;
    std::deque<std::string> m_outbox;  ///< touched on the connection's thread only
    bool m_open = false;               ///< touched on the connection's thread only
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_inbox;
    Status m_status = Status::Connecting;
    std::string m_error;
    std::thread m_thread;
};

}  // namespace

void UseBeastConnections() {
    Connection::SetFactory([](const std::string& url) { return std::make_unique<BeastConnection>(url); });
}

}  // namespace platform
