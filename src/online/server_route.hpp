#pragma once

#include <string>
#include <vector>

namespace online {

/// Which server address a client opens next, and when: its own address first, then, when a
/// connection fails or drops, the other processes the server named (its `welcome`'s
/// `servers`) in turn, waiting 0.25 s, 0.5 s, 1 s ... at most 8 s between two tries; a
/// `redirect` is followed at once. No sockets and no clock of its own: the caller passes the
/// time and opens the connections, so the headless game and the window's frames share it.
class ServerRoute final {
public:
    /// The client gives up after failing this long without a seat (a dead process's tables are
    /// taken over once their lease runs out, a few seconds); the longest wait between two tries.
    static constexpr double kGiveUpSeconds = 60.0;
    static constexpr double kLongestWait = 8.0;
    /// Redirects in a row without a seat count as one failed try each beyond this many.
    static constexpr int kRedirects = 4;

    explicit ServerRoute(std::string entry);

    /// The address to open next.
    [[nodiscard]] const std::string& Url() const noexcept { return m_current; }
    /// When to open it (in the caller's seconds).
    [[nodiscard]] double ReadyAt() const noexcept { return m_readyAt; }
    /// Tries have failed for too long: the servers cannot be reached.
    [[nodiscard]] bool GaveUp(double now) const noexcept { return m_failures > 0 && now - m_failingSince >= kGiveUpSeconds; }
    [[nodiscard]] int Failures() const noexcept { return m_failures; }

    /// The connection could not be opened, or was lost: the next address after a wait.
    void Failed(double now);
    /// The server sent the client to `url` ("" or its own address: try again after a wait).
    void Redirect(const std::string& url, double now);
    /// The server processes a server named (they share its tables).
    void Servers(const std::vector<std::string>& urls);
    /// The client holds its seat: the counts start again.
    void Seated() noexcept;

private:
    void Add(const std::string& url);

    std::vector<std::string> m_candidates;  ///< the entry first, then the ones servers named
    std::string m_current;
    double m_readyAt = 0.0;
    double m_failingSince = 0.0;
    int m_failures = 0;
    int m_redirects = 0;
};

}  // namespace online
