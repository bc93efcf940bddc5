/*
 * Accepts TCP connections and carries messages between WebSocket clients and the lobby. Each
 * accepted socket becomes a Session, which does the TLS handshake if there is one, reads one HTTP
 * request, and then either answers it as a plain page or upgrades to WebSocket. Incoming text goes
 * to Lobby::Receive, and Dispatch then takes the lobby's outgoing messages and queues them on
 * their sessions. A timer also advances the lobby and dispatches, so messages flow without any
 * input. Nothing here is locked: the maps, the lobby and the sessions rely on all handlers running
 * on one thread.
 */
#include "server/front/front.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <deque>
#include <iostream>
#include <map>

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

/// Longer messages than the lobby's limit are still read whole up to this size, so that the
/// sender hears why it is closed; beyond it the WebSocket layer closes at once.
constexpr std::size_t kReadLimit = 64 * 1024;
// One deadline for the TLS handshake and the request together: a client that spends 3 seconds on
// the handshake has 7 left to send its request.
constexpr auto kHandshakeTime = std::chrono::seconds(10);
// The pause between two ticks. It is counted from the end of one tick's work, so the real rate is
// a little under 50 a second.
constexpr auto kTick = std::chrono::milliseconds(20);

// An IPv4 peer can show up as a mapped IPv6 address, such as ::ffff:127.0.0.1. That form is not
// IPv6 loopback by itself, so it is turned back into IPv4 and tested again.
bool IsLoopback(const asio::ip::address& address) {
    if (address.is_v4()) {
        return address.to_v4().is_loopback();
    }
    return address.to_v6().is_loopback() || (address.to_v6().is_v4_mapped() &&
                                              asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).is_loopback());
}

}  // namespace

bool OriginAllowed(const std::string& origin, const std::vector<std::string>& allowed) {
    if (origin.empty()) {
        return true;
    }
    if (allowed.empty()) {
        for (const char* local : {"http://localhost", "https://localhost", "http://127.0.0.1", "https://127.0.0.1"}) {
            const std::string prefix = local;
            if (origin == prefix || (origin.rfind(prefix + ":", 0) == 0 &&
                                     origin.find_first_not_of("0123456789", prefix.size() + 1) == std::string::npos)) {
                return true;
            }
        }
        return false;
    }
    for (const std::string& entry : allowed) {
        if (origin == entry) {
            return true;
        }
    }
    return false;
}

// Hides the stream type, so that the front can keep plain and TLS sessions in one map and call
// them alike.
class SessionBase {
public:
    virtual ~SessionBase() = default;
    virtual void Deliver(std::string text, bool close) = 0;
    virtual void Shutdown() = 0;
};

// The shared state behind Front. Pending handlers and sessions hold shared pointers to it, so it
// can outlive the Front object. The io_context and the lobby are plain references and must live at
// least as long.
struct Front::Impl : std::enable_shared_from_this<Front::Impl> {
    Impl(asio::io_context& context, Lobby& l, FrontOptions o, std::shared_ptr<asio::ssl::context> t)
        : io(context), lobby(l), options(std::move(o)), tls(std::move(t)), acceptor(context), ticker(context) {}

    asio::io_context& io;
    Lobby& lobby;
    FrontOptions options;
    std::shared_ptr<asio::ssl::context> tls;
    tcp::acceptor acceptor;
    asio::steady_timer ticker;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::uint64_t nextId = 1;
    // Holds upgraded connections only, from OnOpen to Closed. The pointers are weak because a
    // session is kept alive by its pending operations, not by this map.
    std::map<std::uint64_t, std::weak_ptr<SessionBase>> sessions;
    // Counts connections from the moment they are accepted, before any upgrade. Accept adds one
    // and the Session destructor takes it away.
    std::map<std::string, int> perAddress;
    bool stopped = false;

    // Seconds since this object was made, on a clock that never goes back, so changes of the
    // system time do not disturb the lobby.
    [[nodiscard]] double Now() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    void Accept();
    void Tick();
    /// Hands the lobby's messages to their connections and writes its log.
    void Dispatch() {
        for (Outgoing& out : lobby.TakeOut()) {
            const auto it = sessions.find(out.connection);
            // The connection may have closed after the lobby wrote to it, in which case the
            // message is dropped.
            if (it == sessions.end()) {
                continue;
            }
            if (auto session = it->second.lock()) {
                session->Deliver(std::move(out.text), out.close);
            }
        }
        for (const std::string& line : lobby.TakeLog()) {
            std::cerr << line << '\n';
        }
        std::cerr.flush();
    }
};

namespace {

template <class Stream>
class Session final : public SessionBase, public std::enable_shared_from_this<Session<Stream>> {
public:
    // The trailing arguments build the stream under the WebSocket layer: the socket alone for
    // plain TCP, the socket and the TLS context for TLS.
    template <class... Args>
    Session(std::shared_ptr<Front::Impl> front, std::uint64_t id, std::string address, bool loopback, Args&&... args)
        : m_front(std::move(front)), m_ws(std::forward<Args>(args)...), m_id(id), m_address(std::move(address)),
          m_loopback(loopback) {}

    // Gives back the place taken in Accept, however the session ended. An address whose count
    // reaches 0 is removed, so the map does not keep every address ever seen.
    ~Session() override {
        if (auto it = m_front->perAddress.find(m_address); it != m_front->perAddress.end() && --it->second <= 0) {
            m_front->perAddress.erase(it);
        }
    }

    // Kept apart from the constructor because shared_from_this works only once a shared_ptr owns
    // the session. If the handshake fails, the handler starts nothing new, the last reference goes
    // and the session is destroyed.
    void Start() {
        beast::get_lowest_layer(m_ws).expires_after(kHandshakeTime);
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            ReadRequest();
        } else {
            m_ws.next_layer().async_handshake(asio::ssl::stream_base::server,
                                              [self = this->shared_from_this()](beast::error_code ec) {
                                                  if (!ec) {
                                                      self->ReadRequest();
                                                  }
                                              });
        }
    }

    // Queues a text and starts writing if nothing is being written. `close` is remembered rather
    // than acted on, so the text that explains the closing goes out first.
    void Deliver(std::string text, bool close) override {
        if (m_closing) {
            return;
        }
        m_queue.push_back(std::move(text));
        m_closeAfter = m_closeAfter || close;
        // The message being written counts too. With a limit of 512, the 513th waiting message
        // cuts the connection, which bounds the memory a slow reader can hold.
        if (m_queue.size() > m_front->options.sendQueueLimit) {
            Shutdown();
            return;
        }
        // The front entry stays in the queue until its write is done, so a size of 1 means that no
        // write is under way. With more, OnWrite carries on down the queue.
        if (m_queue.size() == 1) {
            Write();
        }
    }

    // Drops the connection without a WebSocket close. A pending read then ends with an error and
    // goes through Closed. The session map is not touched here, because Dispatch and Stop call
    // this while using it.
    void Shutdown() override {
        if (m_closing) {
            return;
        }
        m_closing = true;
        beast::get_lowest_layer(m_ws).socket().close();
    }

private:
    void ReadRequest() {
        // A parser serves a single message, so it is made fresh here. A request over the limits
        // set below fails the read, and the session ends without an answer.
        m_parser.emplace();
        m_parser->header_limit(8 * 1024);
        m_parser->body_limit(1024);
        http::async_read(m_ws.next_layer(), m_buffer, *m_parser,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                             if (!ec) {
                                 self->OnRequest();
                             }
                         });
    }

    void OnRequest() {
        const auto request = m_parser->release();
        if (!websocket::is_upgrade(request)) {
            // The status page needs a GET, exactly this target and a peer on this machine. Others
            // get the same "not found" as for an unknown page.
            const bool status = request.method() == http::verb::get && request.target() == "/status" && m_loopback;
            Respond(status ? http::status::ok : http::status::not_found,
                    status ? Lobby::StatusText(m_front->lobby.Report()) + "\n" : "not found\n");
            return;
        }
        // A request without the field gives an empty string, which OriginAllowed lets in.
        const std::string origin(request[http::field::origin]);
        if (!OriginAllowed(origin, m_front->options.origins)) {
            // The origin is text sent by the client, so only its first 100 characters go into the
            // log.
            std::cerr << "refused a page of origin " << origin.substr(0, 100) << '\n';
            Respond(http::status::forbidden, "this server does not take pages of that origin\n");
            return;
        }
        // The handshake deadline would otherwise cut an open connection after 10 seconds. From
        // here on the WebSocket layer's own timeouts take over.
        beast::get_lowest_layer(m_ws).expires_never();
        m_ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        m_ws.read_message_max(kReadLimit);
        m_ws.async_accept(request, [self = this->shared_from_this()](beast::error_code ec) {
            if (!ec) {
                self->OnOpen();
            }
        });
    }

    void Respond(http::status status, std::string body) {
        // The write uses the response after this function has returned, so the handler holds a
        // shared pointer to it until the write completes.
        auto response = std::make_shared<http::response<http::string_body>>(status, 11);
        response->set(http::field::content_type, "text/plain; charset=utf-8");
        response->keep_alive(false);
        response->body() = std::move(body);
        // Must come after the body is set, since it works out the Content-Length from it.
        response->prepare_payload();
        http::async_write(m_ws.next_layer(), *response,
                          [self = this->shared_from_this(), response](beast::error_code, std::size_t) {
                              beast::error_code ignored;
                              beast::get_lowest_layer(self->m_ws).socket().shutdown(tcp::socket::shutdown_send, ignored);
                          });
    }

    void OnOpen() {
        m_open = true;
        // Entered in the map before the lobby hears of the connection, so that whatever it sends
        // on opening finds its session in the Dispatch below.
        m_front->sessions[m_id] = this->shared_from_this();
        m_front->lobby.Open(m_id, m_address, m_front->Now());
        m_front->Dispatch();
        Read();
    }

    // Starts one read; OnRead starts the next. The captured pointer keeps a quiet connection's
    // session alive while it waits.
    void Read() {
        m_ws.async_read(m_buffer, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            self->OnRead(ec);
        });
    }

    void OnRead(beast::error_code ec) {
        // An orderly close by the peer arrives as an error too, so both kinds of ending are
        // reported to the lobby in the same way.
        if (ec) {
            Closed();
            return;
        }
        const std::string text = beast::buffers_to_string(m_buffer.data());
        // Reads append to the buffer, so without this the next message would arrive stuck to the
        // end of this one.
        m_buffer.consume(m_buffer.size());
        if (!m_ws.got_text()) {
            // The payload of a binary frame is not passed on. The lobby receives this fixed text,
            // which starts with a control character, in its place.
            m_front->lobby.Receive(m_id, "\x01 binary frame", m_front->Now());
        } else {
            m_front->lobby.Receive(m_id, text, m_front->Now());
        }
        // Sends the answers at once instead of at the next tick.
        m_front->Dispatch();
        if (!m_closing) {
            Read();
        }
    }

    // Needs a queue that is not empty and no other write under way, as the stream allows one at a
    // time.
    void Write() {
        m_ws.text(true);
        // The buffer points into the queue's front string. Adding to the end of a deque does not
        // move its elements, so Deliver may queue more during the write.
        m_ws.async_write(asio::buffer(m_queue.front()), [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            self->OnWrite(ec);
        });
    }

    void OnWrite(beast::error_code ec) {
        if (ec) {
            Shutdown();
            return;
        }
        m_queue.pop_front();
        if (!m_queue.empty()) {
            Write();
        } else if (m_closeAfter && !m_closing) {
            // Set before the close starts, so that Deliver ignores whatever the lobby still sends
            // to this connection.
            m_closing = true;
            m_ws.async_close(websocket::close_code::policy_error, [self = this->shared_from_this()](beast::error_code) {});
        }
    }

    // The m_open flag makes sure that one Open is matched by at most one Closed. The session
    // leaves the map first, so later messages to it are dropped, while the Dispatch sends others
    // the news.
    void Closed() {
        if (m_open) {
            m_open = false;
            m_front->sessions.erase(m_id);
            m_front->lobby.Closed(m_id, m_front->Now());
            m_front->Dispatch();
        }
    }

    std::shared_ptr<Front::Impl> m_front;
    websocket::stream<Stream> m_ws;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    std::deque<std::string> m_queue;
    std::uint64_t m_id = 0;
    std::string m_address;
    bool m_loopback = false;
    bool m_open = false;
    // Set by Shutdown and by the orderly close in OnWrite, whichever comes first; it is not reset.
    bool m_closing = false;
    bool m_closeAfter = false;
};

}  // namespace

// Takes one connection and arms itself again, also after a failed accept or a refused address. It
// ends only once `stopped` is set.
void Front::Impl::Accept() {
    acceptor.async_accept(io, [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
        if (self->stopped) {
            return;
        }
        if (!ec) {
            beast::error_code peerError;
            const tcp::endpoint peer = socket.remote_endpoint(peerError);
            // The peer may already be gone, and then its address cannot be read. Such connections
            // share the count under "?" and are not treated as local.
            const std::string address = peerError ? std::string("?") : peer.address().to_string();
            const bool loopback = !peerError && IsLoopback(peer.address());
            // Counted first, then compared: with a limit of 64, the 65th brings the count to 65
            // and is refused. No Session exists to give the place back, so it is undone here.
            if (++self->perAddress[address] > self->options.connectionsPerAddress) {
                --self->perAddress[address];
                beast::error_code ignored;
                socket.close(ignored);
            } else if (self->tls) {
                std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(self, self->nextId++, address, loopback,
                                                                                std::move(socket), *self->tls)
                    ->Start();
            } else {
                std::make_shared<Session<beast::tcp_stream>>(self, self->nextId++, address, loopback, std::move(socket))
                    ->Start();
            }
        }
        self->Accept();
    });
}

// Arms the timer again only after the work is done, so slow ticks do not pile up. Cancelling the
// timer or setting `stopped` ends the chain.
void Front::Impl::Tick() {
    ticker.expires_after(kTick);
    ticker.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (ec || self->stopped) {
            return;
        }
        self->lobby.Advance(self->Now());
        self->Dispatch();
        self->Tick();
    });
}

Front::Front(asio::io_context& io, Lobby& lobby, FrontOptions options, std::shared_ptr<asio::ssl::context> tls)
    : m_impl(std::make_shared<Impl>(io, lobby, std::move(options), std::move(tls))) {}

Front::~Front() { Stop(); }

// The socket must be opened before its option is set, and the option must be set before bind to
// have an effect. A failing step throws. Accepting and ticking are only started here; they proceed
// when the io_context runs.
std::uint16_t Front::Listen() {
    const tcp::endpoint endpoint(asio::ip::make_address(m_impl->options.address), m_impl->options.port);
    m_impl->acceptor.open(endpoint.protocol());
    m_impl->acceptor.set_option(asio::socket_base::reuse_address(true));
    m_impl->acceptor.bind(endpoint);
    m_impl->acceptor.listen(asio::socket_base::max_listen_connections);
    m_impl->Accept();
    m_impl->Tick();
    // Read back from the socket, because with port 0 the system has just picked the number.
    return m_impl->acceptor.local_endpoint().port();
}

void Front::Stop() {
    if (m_impl->stopped) {
        return;
    }
    // Set before anything is cancelled, so the handlers that wake up see it and do not arm
    // themselves again. It also makes a second call, such as the destructor's, do nothing.
    m_impl->stopped = true;
    beast::error_code ignored;
    m_impl->acceptor.close(ignored);
    m_impl->ticker.cancel();
    for (auto& [id, weak] : m_impl->sessions) {
        if (auto session = weak.lock()) {
            session->Shutdown();
        }
    }
}

// Asks over loopback because the server gives the status page to local peers only. A refused
// connection, a broken answer and any status other than 200 all give nothing.
std::optional<std::string> FetchStatus(std::uint16_t port) {
    try {
        asio::io_context io;
        beast::tcp_stream stream(io);
        stream.expires_after(std::chrono::seconds(5));
        stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        http::request<http::empty_body> request(http::verb::get, "/status", 11);
        request.set(http::field::host, "127.0.0.1");
        http::write(stream, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        if (response.result() != http::status::ok) {
            return std::nullopt;
        }
        return response.body();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace server
