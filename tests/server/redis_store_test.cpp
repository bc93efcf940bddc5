// The shared store on a redis-server of the test's own: two stores are two server processes.

#include "server/front/redis_store.hpp"
#include "support/redis_process.hpp"
#include "support/scratch_folder.hpp"

#include <gtest/gtest.h>

namespace {

using server::ParseRedisAddress;
using server::RedisStore;

TEST(RedisStore, AddressesAreReadWholeOrRefused) {
    struct Case {
        const char* url;
        bool valid;
        const char* host;
        int port;
        const char* password;
        int database;
    };
    const Case cases[] = {
        {"redis://127.0.0.1:6380", true, "127.0.0.1", 6380, "", 0},
        {"redis://cache.example.org", true, "cache.example.org", 6379, "", 0},
        {"redis://:s3cret@10.0.0.5:7000/2", true, "10.0.0.5", 7000, "s3cret", 2},
        {"redis://user:pw@host/", true, "host", 6379, "pw", 0},
        {"http://127.0.0.1:6379", false, "", 0, "", 0},
        {"redis://", false, "", 0, "", 0},
        {"redis://host:0", false, "", 0, "", 0},
        {"redis://host:99999", false, "", 0, "", 0},
        {"redis://host:12ab", false, "", 0, "", 0},
        {"redis://host/x", false, "", 0, "", 0},
        {"redis://ho st:1", false, "", 0, "", 0},
    };
    for (const Case& c : cases) {
        const auto address = ParseRedisAddress(c.url);
        ASSERT_EQ(address.has_value(), c.valid) << c.url;
        if (address) {
            EXPECT_EQ(address->host, c.host) << c.url;
            EXPECT_EQ(address->port, c.port) << c.url;
            EXPECT_EQ(address->password, c.password) << c.url;
            EXPECT_EQ(address->database, c.database) << c.url;
        }
    }
}

TEST(RedisStore, TwoProcessesNeverBothHoldATableACodeOrAQuickMatchOffer) {
    testsupport::ScratchFolder scratch("redis");
    testsupport::RedisProcess redis(scratch.path() / "redis");
    ASSERT_NE(redis.Port(), 0);
    const auto address = *ParseRedisAddress(redis.Url());
    RedisStore a(address, 60.0);
    RedisStore b(address, 60.0);
    ASSERT_TRUE(a.Connected() && b.Connected());
    a.SetUrl("ws://a:1");
    b.SetUrl("ws://b:2");
    EXPECT_EQ(a.Servers(), (std::vector<std::string>{"ws://a:1", "ws://b:2"}));

    // A table: one holder; the other is sent to it and cannot write its state.
    ASSERT_TRUE(a.Claim("t1"));
    EXPECT_TRUE(a.Claim("t1")) << "a holder claims again (renews)";
    EXPECT_FALSE(b.Claim("t1"));
    EXPECT_TRUE(a.OwnerOf("t1")->self);
    EXPECT_FALSE(b.OwnerOf("t1")->self);
    EXPECT_EQ(b.OwnerOf("t1")->url, "ws://a:1");
    a.SaveTable("t1", "kept by a");
    b.SaveTable("t1", "written by b");
    EXPECT_EQ(b.LoadTable("t1"), "kept by a");
    EXPECT_EQ(b.Renew({"t1"}, 0.0), std::vector<std::string>{"t1"}) << "b learns the table is a's";
    EXPECT_TRUE(a.Renew({"t1"}, 0.0).empty());
    EXPECT_TRUE(b.Orphans(10).empty()) << "a held table is no orphan";

    // A code: the first table to take it keeps it.
    EXPECT_TRUE(a.ClaimCode("K7QM2X", "t1"));
    EXPECT_FALSE(b.ClaimCode("K7QM2X", "t2"));
    EXPECT_EQ(b.FindCode("K7QM2X"), "t1");

    // Quick match: one table waits per size and stake; only its own offer is withdrawn.
    EXPECT_TRUE(a.OfferQuick(4, 50, "t1"));
    EXPECT_FALSE(b.OfferQuick(4, 50, "t2"));
    EXPECT_TRUE(b.OfferQuick(3, 50, "t2")) << "another size waits apart";
    b.WithdrawQuick(4, 50, "t2");
    EXPECT_EQ(b.QuickTable(4, 50), "t1");
    a.WithdrawQuick(4, 50, "t1");
    EXPECT_EQ(b.QuickTable(4, 50), std::nullopt);

    // Identities are known to both.
    a.SavePlayer("0123456789abcdef0123456789abcdef", server::PlayerRecord{"Ann", "t1", 2});
    const auto ann = b.FindPlayer("0123456789abcdef0123456789abcdef");
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->name, "Ann");
    EXPECT_EQ(ann->table, "t1");
    EXPECT_EQ(ann->seat, 2);

    // Ended by its holder (not by another): lease, state and code go; the id is free again.
    b.DropTable("t1", "K7QM2X");
    EXPECT_TRUE(b.OwnerOf("t1").has_value()) << "only the holder ends a table";
    a.DropTable("t1", "K7QM2X");
    EXPECT_EQ(b.OwnerOf("t1"), std::nullopt);
    EXPECT_EQ(b.FindCode("K7QM2X"), std::nullopt);
    EXPECT_EQ(b.LoadTable("t1"), std::nullopt);
    EXPECT_TRUE(b.Claim("t1"));
}

TEST(RedisStore, ATableEndedWhileRedisWasAwayIsEndedThereOnceItIsBack) {
    testsupport::ScratchFolder scratch("redis");
    testsupport::RedisProcess redis(scratch.path() / "redis");
    ASSERT_NE(redis.Port(), 0);
    const auto address = *ParseRedisAddress(redis.Url());
    RedisStore a(address, 60.0);
    RedisStore b(address, 60.0);
    ASSERT_TRUE(a.Claim("t1"));
    a.SaveTable("t1", "the last card's state");
    // Redis drops every connection (a restart, a network cut): the end of the table is lost.
    ASSERT_NE(redis.Send("CLIENT KILL TYPE normal").find(':'), std::string::npos);
    a.DropTable("t1", "");
    EXPECT_FALSE(a.Connected());
    (void)a.TakeLog();
    // Its lease would run out and another process would play the ended table again, but the
    // end is written at the next renewal.
    EXPECT_TRUE(a.Renew({}, 1.0).empty());
    EXPECT_TRUE(a.Connected());
    (void)b.Renew({}, 1.0);  // b lost its connection too: it finds Redis again
    ASSERT_TRUE(b.Connected());
    EXPECT_EQ(b.OwnerOf("t1"), std::nullopt);
    EXPECT_EQ(b.LoadTable("t1"), std::nullopt);
}

TEST(RedisStore, ARedisThatIsNotThereAnswersNothingAndIsLogged) {
    // A port nobody listens on: taken from a server that is then stopped.
    testsupport::ScratchFolder scratch("redis");
    testsupport::RedisProcess redis(scratch.path() / "redis");
    ASSERT_NE(redis.Port(), 0);
    redis.Stop();
    RedisStore store(*ParseRedisAddress(redis.Url()), 6.0);
    EXPECT_FALSE(store.Connected());
    const auto log = store.TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("cannot connect"), std::string::npos) << log[0];
    EXPECT_FALSE(store.Claim("t1"));
    EXPECT_FALSE(store.ClaimCode("K7QM2X", "t1"));
    EXPECT_FALSE(store.OfferQuick(4, 50, "t1"));
    EXPECT_EQ(store.OwnerOf("t1"), std::nullopt);
    EXPECT_TRUE(store.Renew({"t1"}, 0.0).empty()) << "nothing is taken from a process that cannot tell";
    EXPECT_TRUE(store.TakeLog().empty()) << "said once, not at every try";
    ASSERT_TRUE(redis.Restart());
    EXPECT_TRUE(store.Renew({}, 1.0).empty());
    EXPECT_TRUE(store.Connected());
    EXPECT_TRUE(store.Claim("t1"));
}

}  // namespace
