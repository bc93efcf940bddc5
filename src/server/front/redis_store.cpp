/*
 * Keeps tables, leases, codes, quick offers and player records as Redis keys that several server
 * processes read and change, over one blocking connection. Commands go through Pipeline, which
 * leaves a reply empty when the connection is missing or breaks; Text and Integer turn that into
 * nothing or 0, so callers see an empty store instead of an exception. Connections are opened by
 * the constructor and by Renew alone, so Renew has to run regularly, both to come back after a
 * loss and to keep the leases alive. Changes that depend on who holds a key run as scripts inside
 * Redis.
 */
#include "server/front/redis_store.hpp"

#include "server/secrets.hpp"

#include <hiredis/hiredis.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace server {

namespace {

// Processes share tables only while they agree on this prefix and on the key names built with it.
constexpr const char* kPrefix = "dorrik:";
/// Connecting and every command wait at most this long: a Redis that hangs holds no table up longer.
constexpr timeval kTimeout{0, 500'000};
/// An identity's seat is kept this long after its last change; one with no table an hour.
constexpr const char* kPlayerSeconds = "86400";
// Set by DropPlayer. The lifetimes are strings because commands are sent as text; kPlayerSeconds,
// one day, also limits how long a table code lasts.
constexpr const char* kIdlePlayerSeconds = "3600";

// Key("lease", "ab12") gives "dorrik:lease:ab12".
std::string Key(const std::string& kind, const std::string& name) { return kPrefix + kind + ":" + name; }

// Each script does one check and its change at once, so that two processes never both win.
/// Takes (or keeps) a lease: ARGV[1] the process, ARGV[2] its lifetime in ms, KEYS[2] the set of tables.
constexpr const char* kClaim =
    "if redis.call('get', KEYS[1]) == ARGV[1] then redis.call('pexpire', KEYS[1], ARGV[2]) return 1 end "
    "if redis.call('set', KEYS[1], ARGV[1], 'NX', 'PX', ARGV[2]) then redis.call('sadd', KEYS[2], ARGV[3]) return 1 end "
    "return 0";
/// Keeps a table's state while its lease is this process's.
constexpr const char* kSave =
    "if redis.call('get', KEYS[1]) == ARGV[1] then redis.call('set', KEYS[2], ARGV[2]) return 1 end return 0";
/// Ends a table: its lease (if this process's or nobody's), state, entry and code.
constexpr const char* kDrop =
    "local holder = redis.call('get', KEYS[1]) "
    "if holder and holder ~= ARGV[1] then return 0 end "
    "redis.call('del', KEYS[1], KEYS[2]) redis.call('srem', KEYS[3], ARGV[2]) "
    "if KEYS[4] ~= '' and redis.call('get', KEYS[4]) == ARGV[2] then redis.call('del', KEYS[4]) end return 1";
/// Deletes a key only while it holds ARGV[1].
constexpr const char* kDeleteIf =
    "if redis.call('get', KEYS[1]) == ARGV[1] then return redis.call('del', KEYS[1]) end return 0";

}  // namespace

std::optional<RedisAddress> ParseRedisAddress(const std::string& url) {
    constexpr std::string_view scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) {
        return std::nullopt;
    }
    std::string rest = url.substr(scheme.size());
    RedisAddress address;
    // The last "@" counts, so the password may contain one itself.
    if (const auto at = rest.rfind('@'); at != std::string::npos) {
        const std::string user = rest.substr(0, at);
        const auto colon = user.find(':');
        // A user name before the colon is dropped, since Connect logs in with the password alone;
        // without a colon the whole text is the password.
        address.password = colon == std::string::npos ? user : user.substr(colon + 1);
        rest = rest.substr(at + 1);
    }
    if (const auto slash = rest.find('/'); slash != std::string::npos) {
        const std::string db = rest.substr(slash + 1);
        rest = rest.substr(0, slash);
        // A slash with nothing after it leaves database 0.
        if (!db.empty()) {
            const auto [end, error] = std::from_chars(db.data(), db.data() + db.size(), address.database);
            // The number must fill the text, so "2x" is refused; from_chars also reads a minus
            // sign, hence the test for negative values.
            if (error != std::errc() || end != db.data() + db.size() || address.database < 0) {
                return std::nullopt;
            }
        }
    }
    if (const auto colon = rest.rfind(':'); colon != std::string::npos && rest.find(']') == std::string::npos) {
        const std::string port = rest.substr(colon + 1);
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), address.port);
        if (error != std::errc() || end != port.data() + port.size() || address.port < 1 || address.port > 65535) {
            return std::nullopt;
        }
        rest = rest.substr(0, colon);
    }
    if (rest.empty() || rest.find_first_of(" /?#@") != std::string::npos) {
        return std::nullopt;
    }
    address.host = rest;
    return address;
}

// Frees nested elements as well, so the members of an array reply must not be used after the reply
// is gone. It is defined here because the header only declares redisReply.
void RedisStore::ReplyDeleter::operator()(redisReply* reply) const noexcept { freeReplyObject(reply); }

// The lease is turned into milliseconds and is at least one second: 6.0 gives "6000" and 0.2 gives
// "1000". The id is drawn at each start, so leases of an earlier run count as another process's
// until they expire. A failed connection does not throw; Renew tries again.
RedisStore::RedisStore(RedisAddress address, double leaseSeconds)
    : m_address(std::move(address)),
      m_lease(std::to_string(std::max<long long>(1000, std::llround(leaseSeconds * 1000.0)))),
      m_id(NewToken().substr(0, 16)) {
    Connect();
}

// Leases are not given back here: they run out, and the tables then show up in another process's
// Orphans.
RedisStore::~RedisStore() {
    if (m_context != nullptr) {
        redisFree(m_context);
    }
}

// Call it only while m_context is null, because it overwrites the pointer. It returns true once
// the password and database, where given, are accepted too.
bool RedisStore::Connect() {
    const std::string where = "redis " + m_address.host + ":" + std::to_string(m_address.port);
    redisContext* context = redisConnectWithTimeout(m_address.host.c_str(), m_address.port, kTimeout);
    if (context == nullptr || context->err != 0) {
        // Logs the first failure only, though Renew tries again each time.
        if (!m_down) {
            m_down = true;
            m_log.push_back(where + ": cannot connect (" + (context ? std::string(context->errstr) : "no memory") +
                            "); this process goes on with its own tables and tries again every few seconds");
        }
        // On failure hiredis may still return a context, which carries the error text and has to
        // be freed.
        if (context != nullptr) {
            redisFree(context);
        }
        return false;
    }
    // The timeout given above covers connecting; this one covers the commands that follow.
    redisSetTimeout(context, kTimeout);
    // Set before AUTH and SELECT, because Command sends through m_context.
    m_context = context;
    // A refusal comes back as an error reply, which Pipeline turns into an empty one. If the
    // connection itself broke, Pipeline has called Lost already and the call below does nothing.
    if (!m_address.password.empty() && !Command({"AUTH", m_address.password})) {
        Lost("the password was refused");
        return false;
    }
    if (m_address.database != 0 && !Command({"SELECT", std::to_string(m_address.database)})) {
        Lost("no database " + std::to_string(m_address.database));
        return false;
    }
    m_down = false;
    m_log.push_back(where + ": connected; this process is " + m_id);
    return true;
}

// Callers pass m_context->errstr, which becomes a string of its own before the context holding it
// is freed.
void RedisStore::Lost(const std::string& why) {
    if (m_context == nullptr) {
        return;
    }
    redisFree(m_context);
    // Null is the mark of a lost connection: Pipeline then answers with empty replies and Renew
    // connects again.
    m_context = nullptr;
    m_down = true;
    m_log.push_back("redis " + m_address.host + ":" + std::to_string(m_address.port) + ": lost (" + why +
                    "); this process goes on with its own tables and tries again every few seconds");
}

// front() exists even without a connection, since Pipeline returns one entry for each command.
RedisStore::Reply RedisStore::Command(const std::vector<std::string>& args) {
    auto replies = Pipeline({args});
    return std::move(replies.front());
}

// The result is as long as the list of commands, whatever fails, so callers index it without a
// check.
std::vector<RedisStore::Reply> RedisStore::Pipeline(const std::vector<std::vector<std::string>>& commands) {
    std::vector<Reply> replies(commands.size());
    if (m_context == nullptr) {
        return replies;
    }
    for (const auto& args : commands) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const std::string& arg : args) {
            argv.push_back(arg.data());
            lengths.push_back(arg.size());
        }
        // Only fills the output buffer; the first redisGetReply below sends it. Lengths go along
        // with the pointers, so spaces, quotes and zero bytes in an argument need no escaping.
        if (redisAppendCommandArgv(m_context, static_cast<int>(argv.size()), argv.data(), lengths.data()) != REDIS_OK) {
            Lost(m_context->errstr);
            return replies;
        }
    }
    // Replies come in the order of the commands, and one is read for each. Leaving one unread
    // would hand it to the next command.
    for (Reply& reply : replies) {
        void* raw = nullptr;
        if (redisGetReply(m_context, &raw) != REDIS_OK) {
            // Replies read before the break are kept; the rest stay empty.
            Lost(m_context->errstr);
            return replies;
        }
        reply.reset(static_cast<redisReply*>(raw));
        // An error reply concerns one command: it is logged and emptied, while the connection and
        // the other replies go on.
        if (reply && reply->type == REDIS_REPLY_ERROR) {
            m_log.push_back("redis: " + std::string(reply->str, reply->len).substr(0, 200));
            reply.reset();
        }
    }
    return replies;
}

// A missing key and a SET with NX that changed nothing both come as nil and give nothing. A status
// such as "OK" counts as text, on which ClaimCode and OfferQuick rely.
std::optional<std::string> RedisStore::Text(const Reply& reply) {
    if (!reply || (reply->type != REDIS_REPLY_STRING && reply->type != REDIS_REPLY_STATUS)) {
        return std::nullopt;
    }
    return std::string(reply->str, reply->len);
}

// No answer also gives 0, so callers that must tell it from a real 0 test the reply first, as
// Renew and Orphans do.
long long RedisStore::Integer(const Reply& reply) {
    return reply && reply->type == REDIS_REPLY_INTEGER ? reply->integer : 0;
}

// Returns the tables whose lease another process holds now. The time passed in is not used, since
// Redis itself counts the lifetimes.
std::vector<std::string> RedisStore::Renew(const std::vector<std::string>& tables, double) {
    // A connection Redis dropped (a restart, say) shows at its first use: then once more at once.
    std::vector<Reply> replies;
    // The second round runs only if the first one lost the connection.
    for (int attempt = 0; attempt < 2 && (attempt == 0 || m_context == nullptr); ++attempt) {
        if (m_context == nullptr && !Connect()) {
            // An empty list means that no table is known to be lost, so the lobby plays on.
            return {};
        }
        std::vector<std::vector<std::string>> commands;
        // The address lives as long as a lease, so a process that stops renewing drops out of
        // Servers by itself.
        commands.push_back({"SET", Key("server", m_id), m_url, "PX", m_lease});
        commands.push_back({"SADD", Key("servers", "all"), m_id});
        for (const std::string& table : tables) {
            // The script extends a lease of this process and takes one that has expired; it gives
            // 0 only when another process is the holder.
            commands.push_back({"EVAL", kClaim, "2", Key("lease", table), Key("tables", "all"), m_id, m_lease, table});
        }
        replies = Pipeline(commands);
    }
    std::vector<std::string> lost;
    if (m_context == nullptr) {
        return lost;  // cannot tell: the tables go on here
    }
    // Tables that ended while Redis could not be reached end there now.
    for (auto pending = std::exchange(m_pendingDrops, {}); const auto& [table, code] : pending) {
        // The list was emptied before the loop, because DropTable may add to it again if Redis
        // fails once more.
        DropTable(table, code);
    }
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // The first two replies belong to SET and SADD, so table 0 has reply 2 and table 1 has
        // reply 3. An empty reply is no proof of a loss and is passed over.
        if (replies[2 + i] && Integer(replies[2 + i]) == 0) {
            lost.push_back(tables[i]);
        }
    }
    return lost;
}

void RedisStore::SetUrl(std::string url) {
    m_url = std::move(url);
    // Listed at once, so that the first clients already hear of this process.
    Pipeline({{"SET", Key("server", m_id), m_url, "PX", m_lease}, {"SADD", Key("servers", "all"), m_id}});
}

std::vector<std::string> RedisStore::Servers() {
    // The servers listed: those whose own key still lives.
    const Reply members = Command({"SMEMBERS", Key("servers", "all")});
    std::vector<std::string> ids;
    if (members && members->type == REDIS_REPLY_ARRAY) {
        for (std::size_t i = 0; i < members->elements; ++i) {
            ids.emplace_back(members->element[i]->str, members->element[i]->len);
        }
    }
    std::vector<std::vector<std::string>> gets;
    for (const std::string& id : ids) {
        gets.push_back({"GET", Key("server", id)});
    }
    const auto urls = Pipeline(gets);
    m_servers.clear();
    for (std::size_t i = 0; i < ids.size() && i < urls.size(); ++i) {
        if (const auto url = Text(urls[i])) {
            m_servers.push_back(*url);
        } else if (m_context != nullptr) {
            // Clears out a process whose address has expired. Without a connection, a missing
            // address says nothing about the process, so nothing is removed then.
            Command({"SREM", Key("servers", "all"), ids[i]});
        }
    }
    std::sort(m_servers.begin(), m_servers.end());
    // Gives at least this process's own address when Redis names nobody.
    return m_servers.empty() ? std::vector<std::string>{m_url} : m_servers;
}

// Looks at one portion of the set in each call. The cursor is kept between calls and comes back as
// "0" at the end of the set, which starts the next walk; free tables beyond the limit wait for a
// later one.
std::vector<std::string> RedisStore::Orphans(std::size_t limit) {
    const Reply scan = Command({"SSCAN", Key("tables", "all"), m_scanCursor, "COUNT", "1000"});
    // SSCAN answers with two elements: the next cursor, then the array of members.
    if (!scan || scan->type != REDIS_REPLY_ARRAY || scan->elements != 2) {
        return {};
    }
    m_scanCursor = std::string(scan->element[0]->str, scan->element[0]->len);
    std::vector<std::string> tables;
    const redisReply* members = scan->element[1];
    for (std::size_t i = 0; i < members->elements; ++i) {
        tables.emplace_back(members->element[i]->str, members->element[i]->len);
    }
    std::vector<std::vector<std::string>> checks;
    for (const std::string& table : tables) {
        checks.push_back({"EXISTS", Key("lease", table)});
    }
    const auto held = Pipeline(checks);
    std::vector<std::string> orphans;
    for (std::size_t i = 0; i < tables.size() && orphans.size() < limit; ++i) {
        // Only a real 0 means that no lease exists; a lost reply must not make a table look free.
        if (held[i] && Integer(held[i]) == 0) {
            orphans.push_back(tables[i]);
        }
    }
    return orphans;
}

// True also for a lease already held, which is extended. False means another holder or no answer.
bool RedisStore::Claim(const std::string& table) {
    return Integer(Command({"EVAL", kClaim, "2", Key("lease", table), Key("tables", "all"), m_id, m_lease, table})) == 1;
}

// Gives nothing for a table neither leased nor listed, or when Redis does not answer. A listed
// table without a lease has an owner that is not this process and has no address, which sends
// Locate on to take it over.
std::optional<Store::Owner> RedisStore::OwnerOf(const std::string& table) {
    const auto replies = Pipeline({{"GET", Key("lease", table)}, {"SISMEMBER", Key("tables", "all"), table}});
    const auto holder = Text(replies[0]);
    if (!holder) {
        if (Integer(replies[1]) == 1) {
            return Owner{false, ""};  // its process is gone: the table waits to be taken over
        }
        return std::nullopt;
    }
    if (*holder == m_id) {
        return Owner{true, m_url};
    }
    // The address is empty if the holder's own key has expired while its lease still lives.
    return Owner{false, Text(Command({"GET", Key("server", *holder)})).value_or("")};
}

// Writes nothing if the lease has passed to another process, so one that stalled too long cannot
// overwrite the new holder's state.
void RedisStore::SaveTable(const std::string& table, const std::string& state) {
    Command({"EVAL", kSave, "2", Key("lease", table), Key("table", table), m_id, state});
}

std::optional<std::string> RedisStore::LoadTable(const std::string& table) { return Text(Command({"GET", Key("table", table)})); }

void RedisStore::DropTable(const std::string& table, const std::string& code) {
    // The fourth key is sent even when there is no code, to match the count "4"; the script leaves
    // an empty one alone.
    const Reply done = Command({"EVAL", kDrop, "4", Key("lease", table), Key("table", table), Key("tables", "all"),
                                code.empty() ? std::string() : Key("code", code), m_id, table});
    // An answer of 0 is an answer: another process holds the table, and the drop is not repeated.
    if (!done) {
        // Not ended in Redis: without this, another process would take the ended table up again.
        m_pendingDrops.emplace_back(table, code);
    }
}

// NX leaves an existing code alone, so false means that the code is taken or that Redis did not
// answer.
bool RedisStore::ClaimCode(const std::string& code, const std::string& table) {
    return Text(Command({"SET", Key("code", code), table, "NX", "EX", kPlayerSeconds})).has_value();
}

std::optional<std::string> RedisStore::FindCode(const std::string& code) { return Text(Command({"GET", Key("code", code)})); }

std::optional<std::string> RedisStore::QuickTable(int seats, int stake) {
    return Text(Command({"GET", Key("quick", std::to_string(seats) + ":" + std::to_string(stake))}));
}

// Also true when the offer already names this table, so offering it again after a takeover does no
// harm.
bool RedisStore::OfferQuick(int seats, int stake, const std::string& table) {
    const std::string key = Key("quick", std::to_string(seats) + ":" + std::to_string(stake));
    // The GET runs after the SET, so it shows which table holds the offer either way. An offer not
    // withdrawn expires after an hour.
    const auto replies = Pipeline({{"SET", key, table, "NX", "EX", "3600"}, {"GET", key}});
    return Text(replies[0]).has_value() || Text(replies[1]) == table;
}

// Deletes the offer only while it names this table; one made by another process in the meantime
// stays.
void RedisStore::WithdrawQuick(int seats, int stake, const std::string& table) {
    Command({"EVAL", kDeleteIf, "1", Key("quick", std::to_string(seats) + ":" + std::to_string(stake)), table});
}

std::optional<PlayerRecord> RedisStore::FindPlayer(const std::string& token) {
    const auto text = Text(Command({"GET", Key("player", token)}));
    // The false makes a broken record come back as a discarded value instead of an exception; that
    // is no object, so the player counts as unknown.
    const nlohmann::json record = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!record.is_object()) {
        return std::nullopt;
    }
    PlayerRecord player;
    player.name = record.value("name", "");
    player.table = record.value("table", "");
    player.seat = record.value("seat", -1);
    return player;
}

// Each save starts the record's day anew.
void RedisStore::SavePlayer(const std::string& token, const PlayerRecord& record) {
    const nlohmann::json json{{"name", record.name}, {"table", record.table}, {"seat", record.seat}};
    Command({"SET", Key("player", token), json.dump(), "EX", kPlayerSeconds});
}

void RedisStore::DropPlayer(const std::string& token) {
    // Not deleted: the identity may be on its way to another process, which will know it.
    Command({"EXPIRE", Key("player", token), kIdlePlayerSeconds});
}

std::vector<std::string> RedisStore::TakeLog() { return std::exchange(m_log, {}); }

}  // namespace server
