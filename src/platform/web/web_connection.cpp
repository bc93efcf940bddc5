#include "platform/web/web_connection.hpp"

#include <emscripten/em_js.h>
#include <emscripten/websocket.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <utility>

namespace platform::web {

namespace {

/// Messages the server may send at most (its own are far smaller), as on the desktop.
constexpr std::uint32_t kReadLimit = 256 * 1024;
/// The close codes this side sends: a normal close, and one for a message over the limit.
constexpr unsigned short kNormalClose = 1000;
constexpr unsigned short kTooBigClose = 1009;

// Why the browser would refuse to open `url` here ("" when it would not): the browser throws
// instead of failing the socket for these, and a throw would end the frame it came in. A page
// served over https reaches only wss:// servers, except on this machine (the browser's rule).
// Returns text the caller frees.
// clang-format off
EM_JS(char*, dorrik_websocket_refusal, (const char* address), {
    const text = UTF8ToString(address);
    let why = "";
    try {
        const url = new URL(text);
        const local = ["localhost", "127.0.0.1", "[::1]"].includes(url.hostname) || url.hostname.endsWith(".localhost");
        if (url.protocol !== "ws:" && url.protocol !== "wss:") {
            why = "not a server address (ws:// or wss://)";
        } else if (url.username !== "" || url.password !== "" || url.hash !== "") {
            why = "a server address carries no user, password or #part";
        } else if (url.protocol === "ws:" && location.protocol === "https:" && !local) {
            why = "a page served over https reaches only wss:// servers";
        }
    } catch (e) {
        why = "not a server address";
    }
    if (why === "") return 0;
    const size = lengthBytesUTF8(why) + 1;
    const out = _malloc(size);
    stringToUTF8(why, out, size);
    return out;
});
// clang-format on

std::string BrowserRefusal(const std::string& url) {
    char* why = dorrik_websocket_refusal(url.c_str());
    if (why == nullptr) {
        return {};
    }
    std::string text(why);
    std::free(why);
    return text;
}

/// What the server gave as its reason to close, kept to printable ASCII (it is outside text).
std::string PrintableReason(const char* reason) {
    std::string out;
    for (const char* c = reason; *c != '\0' && out.size() < 123; ++c) {
        out += (*c >= ' ' && *c <= '~') ? *c : '?';
    }
    return out;
}

class WebConnection final : public Connection {
public:
    explicit WebConnection(const std::string& url) {
        if (const std::string refusal = BrowserRefusal(url); !refusal.empty()) {
            Fail(refusal + ": " + url.substr(0, 200));
            return;
        }
        EmscriptenWebSocketCreateAttributes attributes;
        emscripten_websocket_init_create_attributes(&attributes);
        attributes.url = url.c_str();
        attributes.protocols = nullptr;
        attributes.createOnMainThread = EM_TRUE;
        const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
        if (socket <= 0) {
            Fail("this browser cannot open a WebSocket");
            return;
        }
        m_socket = socket;
        emscripten_websocket_set_onopen_callback(m_socket, this, &WebConnection::Opened);
        emscripten_websocket_set_onmessage_callback(m_socket, this, &WebConnection::Received);
        emscripten_websocket_set_onerror_callback(m_socket, this, &WebConnection::Failed);
        emscripten_websocket_set_onclose_callback(m_socket, this, &WebConnection::Closed);
    }
    ~WebConnection() override {
        if (m_socket > 0) {
            // The socket's events come only between frames: none can reach this object between
            // the close and the delete, which takes its handlers away.
            emscripten_websocket_close(m_socket, kNormalClose, nullptr);
            emscripten_websocket_delete(m_socket);
        }
    }
    WebConnection(const WebConnection&) = delete;
    WebConnection& operator=(const WebConnection&) = delete;

    void Send(std::string text) override {
        if (m_status == Status::Open) {
            Write(text);
        } else if (m_status == Status::Connecting) {
            m_outbox.push_back(std::move(text));
        }
    }
    std::vector<std::string> Poll() override {
        std::vector<std::string> out(std::make_move_iterator(m_inbox.begin()), std::make_move_iterator(m_inbox.end()));
        m_inbox.clear();
        return out;
    }
    Status State() const override { return m_status; }
    std::string Error() const override { return m_error; }
    /// A page cannot wait: its events arrive only once the frame has returned to the browser.
    void Wait(double) override {}
    void Close() override {
        if (m_socket > 0 && m_status != Status::Closed) {
            emscripten_websocket_close(m_socket, kNormalClose, nullptr);
        }
        m_outbox.clear();
        Fail("the connection was closed");
    }

private:
    static EM_BOOL Opened(int, const EmscriptenWebSocketOpenEvent*, void* self) {
        auto& connection = *static_cast<WebConnection*>(self);
        if (connection.m_status != Status::Connecting) {
            return EM_TRUE;
        }
        connection.m_status = Status::Open;
        connection.m_everOpen = true;
        while (!connection.m_outbox.empty() && connection.m_status == Status::Open) {
            connection.Write(connection.m_outbox.front());
            connection.m_outbox.pop_front();
        }
        return EM_TRUE;
    }

    static EM_BOOL Received(int, const EmscriptenWebSocketMessageEvent* event, void* self) {
        auto& connection = *static_cast<WebConnection*>(self);
        if (connection.m_status != Status::Open) {
            return EM_TRUE;
        }
        // A text message comes with its terminating zero counted.
        const std::uint32_t size = event->isText && event->numBytes > 0 ? event->numBytes - 1 : event->numBytes;
        if (size > kReadLimit) {
            emscripten_websocket_close(connection.m_socket, kTooBigClose, nullptr);
            connection.Fail("message too big");
            return EM_TRUE;
        }
        connection.m_inbox.emplace_back(reinterpret_cast<const char*>(event->data), size);
        return EM_TRUE;
    }

    static EM_BOOL Failed(int, const EmscriptenWebSocketErrorEvent*, void* self) {
        auto& connection = *static_cast<WebConnection*>(self);
        // The browser tells a page no more than that it failed (not why, for privacy).
        connection.Fail(connection.m_everOpen ? "the connection to the server failed" : "cannot reach the server");
        return EM_TRUE;
    }

    static EM_BOOL Closed(int, const EmscriptenWebSocketCloseEvent* event, void* self) {
        auto& connection = *static_cast<WebConnection*>(self);
        if (!connection.m_everOpen) {
            connection.Fail("cannot reach the server");
        } else if (event->wasClean) {
            connection.Fail("the server closed the connection");
        } else {
            const std::string reason = PrintableReason(event->reason);
            connection.Fail("the connection to the server was lost (code " + std::to_string(event->code) +
                            (reason.empty() ? std::string() : ": " + reason) + ")");
        }
        return EM_TRUE;
    }

    void Write(const std::string& text) {
        if (emscripten_websocket_send_utf8_text(m_socket, text.c_str()) != EMSCRIPTEN_RESULT_SUCCESS) {
            Fail("the connection to the server failed");
        }
    }

    /// The connection is over; the first reason given is the one kept.
    void Fail(std::string error) {
        if (m_status != Status::Closed) {
            m_status = Status::Closed;
            m_error = std::move(error);
        }
    }

    EMSCRIPTEN_WEBSOCKET_T m_socket = 0;
    Status m_status = Status::Connecting;
    bool m_everOpen = false;
    std::string m_error;
    std::deque<std::string> m_outbox;  ///< sent once the socket opens
    std::deque<std::string> m_inbox;
};

}  // namespace

void UseWebConnections() {
    Connection::SetFactory([](const std::string& url) { return std::make_unique<WebConnection>(url); });
}

}  // namespace platform::web
