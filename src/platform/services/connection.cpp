/*
 * Opens server connections through a factory installed at run time, after checking the address. A
 * bad address or a missing factory gives an already closed connection that carries the reason, so
 * callers handle these cases through the same state and error calls as a lost connection. The
 * parser cuts an address into parts from the outside in, then checks each part's characters before
 * calling it valid.
 */
#include "platform/services/connection.hpp"

#include <cctype>
#include <string_view>
#include <utility>

namespace platform {

namespace {

// Created on first use, so a factory may be set even during static initialisation. Nothing locks
// it: set it before connections are opened.
Connection::Factory& TheFactory() {
    static Connection::Factory factory;
    return factory;
}

/// What `Open` gives without a back end: closed at once, saying why.
class NoConnection final : public Connection {
public:
    explicit NoConnection(std::string error) : m_error(std::move(error)) {}
    void Send(std::string) override {}
    std::vector<std::string> Poll() override { return {}; }
    Status State() const override { return Status::Closed; }
    std::string Error() const override { return m_error; }
    void Wait(double) override {}
    void Close() override {}

private:
    std::string m_error;
};

}  // namespace

void Connection::SetFactory(Factory factory) { TheFactory() = std::move(factory); }

std::unique_ptr<Connection> Connection::Open(const std::string& url) {
    // Checked before the factory, so a back end is never given an address the parser refuses. It
    // receives the whole `url`, not the parsed parts.
    if (!ParseServerAddress(url).valid) {
        return std::make_unique<NoConnection>("not a server address (ws://HOST:PORT): " + url.substr(0, 200));
    }
    if (!TheFactory()) {
        return std::make_unique<NoConnection>("this build has no network connection");
    }
    return TheFactory()(url);
}

// The parts found are filled in even when the address is refused, so check `valid` before using
// them.
ServerAddress ParseServerAddress(const std::string& url) {
    ServerAddress address;
    std::string rest;
    if (url.rfind("ws://", 0) == 0) {
        rest = url.substr(5);
    } else if (url.rfind("wss://", 0) == 0) {
        address.tls = true;
        rest = url.substr(6);
    } else {
        return address;
    }
    // The path goes first, so that a colon in it is not taken for the port's: HOST:9000/a:b gives
    // the path /a:b, then port 9000.
    const auto slash = rest.find('/');
    if (slash != std::string::npos) {
        address.path = rest.substr(slash);
        rest.resize(slash);
    }
    const auto colon = rest.rfind(':');
    // A bracket after the last colon means the colon belongs to an IPv6 host: [a::b] gets the
    // default port, [a::b]:9000 gets 9000.
    if (colon != std::string::npos && rest.find(']', colon) == std::string::npos) {
        address.port = rest.substr(colon + 1);
        rest.resize(colon);
    } else {
        address.port = address.tls ? "443" : "80";
    }
    if (rest.size() > 2 && rest.front() == '[' && rest.back() == ']') {
        rest = rest.substr(1, rest.size() - 2);
    }
    address.host = rest;
    // At most five digits, so the conversion at the end cannot overflow.
    bool portOk = !address.port.empty() && address.port.size() <= 5;
    for (const char c : address.port) {
        portOk = portOk && std::isdigit(static_cast<unsigned char>(c)) != 0;
    }
    bool hostOk = !address.host.empty() && address.host.size() <= 253;
    for (const char c : address.host) {
        hostOk = hostOk && (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' || c == ':');
    }
    // The path goes into the request line as it is: only a URL's own characters (no space, no
    // line break that would start a header of its own, no #part), escapes as %XX.
    bool pathOk = address.path.size() <= 1024;
    for (std::size_t i = 0; i < address.path.size() && pathOk; ++i) {
        const char c = address.path[i];
        if (c == '%') {
            // The length is tested before the two digits are read, so a path ending in "%4" is
            // refused without reading past its end.
            pathOk = i + 2 < address.path.size() && std::isxdigit(static_cast<unsigned char>(address.path[i + 1])) != 0 &&
                     std::isxdigit(static_cast<unsigned char>(address.path[i + 2])) != 0;
        } else {
            pathOk = std::isalnum(static_cast<unsigned char>(c)) != 0 ||
                     std::string_view("-._~!$&'()*+,;=:@/?").find(c) != std::string_view::npos;
        }
    }
    // The order matters: `std::stoi` throws on empty or non-numeric text, and is reached only once
    // `portOk` holds. Ports 0 and 65536 are refused here.
    address.valid = portOk && hostOk && pathOk && std::stoi(address.port) > 0 && std::stoi(address.port) < 65536;
    return address;
}

}  // namespace platform
