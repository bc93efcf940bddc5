#include "online/server_route.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace online {

ServerRoute::ServerRoute(std::string entry) : m_current(entry) { m_candidates.push_back(std::move(entry)); }

void ServerRoute::Add(const std::string& url) {
    if (!url.empty() && std::find(m_candidates.begin(), m_candidates.end(), url) == m_candidates.end()) {
        m_candidates.push_back(url);
    }
}

void ServerRoute::Failed(double now) {
    if (m_failures++ == 0) {
        m_failingSince = now;
    }
    m_readyAt = now + std::min(kLongestWait, 0.25 * std::pow(2.0, std::min(m_failures, 16) - 1));
    // The next address after this one; the first again after the last.
    const auto it = std::find(m_candidates.begin(), m_candidates.end(), m_current);
    const auto next = it == m_candidates.end() ? 0 : (static_cast<std::size_t>(it - m_candidates.begin()) + 1) % m_candidates.size();
    m_current = m_candidates[next];
}

void ServerRoute::Redirect(const std::string& url, double now) {
    if (url.empty() || url == m_current || ++m_redirects > kRedirects) {
        Failed(now);  // the holder is not reachable yet (or the servers disagree): wait a little
        return;
    }
    Add(url);
    m_current = url;
    m_readyAt = now;
}

void ServerRoute::Servers(const std::vector<std::string>& urls) {
    for (const std::string& url : urls) {
        Add(url);
    }
}

void ServerRoute::Seated() noexcept {
    m_failures = 0;
    m_redirects = 0;
}

}  // namespace online
