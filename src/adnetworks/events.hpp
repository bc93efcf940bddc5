#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

/// A notification of a simulated ad network: a list of subscribers, each added with `Add`
/// (which returns a token) and removed with `Remove`. Raising calls every subscriber present
/// when the raise began, in the order they were added; subscribers may add or remove others.
template <class... Args>
class AdEvent final {
public:
    using Handler = std::function<void(Args...)>;

    /// Adds a subscriber; the token removes it again.
    std::uint64_t Add(Handler handler) {
        const std::uint64_t token = ++m_lastToken;
        m_handlers.push_back(Entry{token, std::move(handler)});
        return token;
    }
    /// Removes the subscriber of `token` (unknown tokens are ignored).
    void Remove(std::uint64_t token) {
        std::erase_if(m_handlers, [token](const Entry& e) { return e.token == token; });
    }
    void Clear() noexcept { m_handlers.clear(); }
    [[nodiscard]] std::size_t Count() const noexcept { return m_handlers.size(); }

    void Raise(Args... args) const {
        const std::vector<Entry> snapshot = m_handlers;
        for (const Entry& e : snapshot) {
            if (e.handler && Contains(e.token)) {
                e.handler(args...);
            }
        }
    }

private:
    struct Entry {
        std::uint64_t token = 0;
        Handler handler;
    };
    [[nodiscard]] bool Contains(std::uint64_t token) const noexcept {
        return std::any_of(m_handlers.begin(), m_handlers.end(), [token](const Entry& e) { return e.token == token; });
    }
    std::vector<Entry> m_handlers;
    std::uint64_t m_lastToken = 0;
};

}  // namespace platform
