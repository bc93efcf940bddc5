#pragma once

// A redis-server of a test's own: on a free loopback port, keeping nothing on disk, its folder
// in the test's scratch folder, stopped when the object goes.

#include "support/server_process.hpp"

#include <filesystem>
#include <memory>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace testsupport {

class RedisProcess {
public:
    explicit RedisProcess(const std::filesystem::path& folder) : m_folder(folder) {
        std::filesystem::create_directories(folder);
        // A port the system just gave out is free; another run may take it first, so try again.
        for (int attempt = 0; attempt < 5 && m_port == 0; ++attempt) {
            const std::uint16_t port = FreePort();
            if (Start(port)) {
                m_port = port;
            }
        }
        if (m_port == 0) {
            ADD_FAILURE() << "redis-server did not start (see " << (folder / "redis.log") << ")";
        }
    }
    /// Sends one inline command and reads its first reply line ("" when none).
    [[nodiscard]] std::string Send(const std::string& command) const {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_port);
        std::string reply;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const std::string line = command + "\r\n";
            char buffer[256] = {};
            timeval wait{2, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            if (::send(fd, line.data(), line.size(), 0) == static_cast<ssize_t>(line.size())) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer - 1, 0);
                reply.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
            }
        }
        ::close(fd);
        return reply;
    }
    /// Ends it, as a crash or a lost network would look to its clients.
    void Stop() { m_child.reset(); }
    /// Starts it again on its port; false when it does not answer.
    bool Restart() { return m_port != 0 && Start(m_port); }
    [[nodiscard]] std::uint16_t Port() const noexcept { return m_port; }
    [[nodiscard]] std::string Url() const { return "redis://127.0.0.1:" + std::to_string(m_port); }

private:
    bool Start(std::uint16_t port) {
        m_child = std::make_unique<ChildProcess>(std::vector<std::string>{
            "/usr/bin/redis-server", "--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "", "--appendonly",
            "no", "--dir", m_folder.string(), "--logfile", (m_folder / "redis.log").string()});
        for (int i = 0; i < 250; ++i) {
            if (Answers(port)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_child.reset();
        return false;
    }
    static std::uint16_t FreePort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        std::uint16_t port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
        }
        ::close(fd);
        return port;
    }
    /// Whether a Redis answers PING on the port.
    static bool Answers(std::uint16_t port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        bool ok = false;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const char ping[] = "PING\r\n";
            char reply[16] = {};
            timeval wait{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            ok = ::send(fd, ping, sizeof ping - 1, 0) == static_cast<ssize_t>(sizeof ping - 1) &&
                 ::recv(fd, reply, sizeof reply - 1, 0) > 0 && std::string(reply).rfind("+PONG", 0) == 0;
        }
        ::close(fd);
        return ok;
    }

    std::filesystem::path m_folder;
    std::unique_ptr<ChildProcess> m_child;
    std::uint16_t m_port = 0;
};

}  // namespace testsupport
