#pragma once

#include "server/store.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct redisContext;
struct redisReply;

namespace server {

/// The parts of a `redis://[:PASSWORD@]HOST[:PORT][/DB]` address; nothing for anything else.
struct RedisAddress {
    std::string host;
    int port = 6379;
    std::string password;
    int database = 0;
};
[[nodiscard]] std::optional<RedisAddress> ParseRedisAddress(const std::string& url);

/// The store of several server processes sharing one Redis. Keys live under "dorrik:"; a
/// lease is a key holding its process's id that expires unless renewed. A Redis that goes away
/// is logged once and tried again at each renewal; meanwhile every call answers as if the
/// store held nothing and the process goes on with its own tables.
class RedisStore final : public Store {
public:
    RedisStore(RedisAddress address, double leaseSeconds);
    ~RedisStore() override;
    RedisStore(const RedisStore&) = delete;
    RedisStore& operator=(const RedisStore&) = delete;

    /// The address clients reach this process at (known once it listens); lists the process.
    void SetUrl(std::string url);
    [[nodiscard]] bool Connected() const noexcept { return m_context != nullptr; }

    [[nodiscard]] bool Shared() const noexcept override { return true; }
    [[nodiscard]] std::vector<std::string> Renew(const std::vector<std::string>& tables, double now) override;
    [[nodiscard]] std::vector<std::string> Servers() override;
    [[nodiscard]] std::vector<std::string> Orphans(std::size_t limit) override;
    [[nodiscard]] bool Claim(const std::string& table) override;
    [[nodiscard]] std::optional<Owner> OwnerOf(const std::string& table) override;
    void SaveTable(const std::string& table, const std::string& state) override;
    [[nodiscard]] std::optional<std::string> LoadTable(const std::string& table) override;
    void DropTable(const std::string& table, const std::string& code) override;
    [[nodiscard]] bool ClaimCode(const std::string& code, const std::string& table) override;
    [[nodiscard]] std::optional<std::string> FindCode(const std::string& code) override;
    [[nodiscard]] std::optional<std::string> QuickTable(int seats, int stake) override;
    [[nodiscard]] bool OfferQuick(int seats, int stake, const std::string& table) override;
    void WithdrawQuick(int seats, int stake, const std::string& table) override;
    [[nodiscard]] std::optional<PlayerRecord> FindPlayer(const std::string& token) override;
    void SavePlayer(const std::string& token, const PlayerRecord& record) override;
    void DropPlayer(const std::string& token) override;
    [[nodiscard]] std::vector<std::string> TakeLog() override;

private:
    struct ReplyDeleter {
        void operator()(redisReply* reply) const noexcept;
    };
    using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

    bool Connect();
    void Lost(const std::string& why);
    /// One command; nothing when Redis cannot be reached or answers with an error.
    Reply Command(const std::vector<std::string>& args);
    /// Several commands sent at once; a reply (or nothing) for each.
    std::vector<Reply> Pipeline(const std::vector<std::vector<std::string>>& commands);
    [[nodiscard]] static std::optional<std::string> Text(const Reply& reply);
    [[nodiscard]] static long long Integer(const Reply& reply);

    RedisAddress m_address;
    std::string m_lease;  ///< the lease's lifetime in milliseconds
    std::string m_id;     ///< this process, in the leases it holds
    std::string m_url;
    redisContext* m_context = nullptr;
    bool m_down = false;  ///< the loss is logged; the next connection is logged again
    std::string m_scanCursor = "0";
    std::vector<std::string> m_servers;
    std::vector<std::pair<std::string, std::string>> m_pendingDrops;  ///< (table, code) ended while away
    std::vector<std::string> m_log;
};

}  // namespace server
