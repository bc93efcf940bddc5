#include "online/server_route.hpp"

#include <gtest/gtest.h>

namespace {

using online::ServerRoute;

TEST(ServerRoute, FailuresWaitLongerEachTimeAndGoRoundTheServersNamed) {
    ServerRoute route("ws://a:1");
    EXPECT_EQ(route.Url(), "ws://a:1");
    EXPECT_EQ(route.ReadyAt(), 0.0);
    route.Servers({"ws://a:1", "ws://b:2", "ws://c:3"});
    route.Seated();
    struct Step {
        double now;
        const char* url;
        double readyAt;
    };
    // 0.25 s, doubling, at most 8 s; a, b, c, a ...
    const Step steps[] = {{10.0, "ws://b:2", 10.25}, {10.25, "ws://c:3", 10.75}, {10.75, "ws://a:1", 11.75},
                          {11.75, "ws://b:2", 13.75}, {13.75, "ws://c:3", 17.75}, {17.75, "ws://a:1", 25.75},
                          {25.75, "ws://b:2", 33.75}};
    for (const Step& step : steps) {
        route.Failed(step.now);
        EXPECT_EQ(route.Url(), step.url) << step.now;
        EXPECT_DOUBLE_EQ(route.ReadyAt(), step.readyAt) << step.now;
    }
    EXPECT_FALSE(route.GaveUp(69.9));
    EXPECT_TRUE(route.GaveUp(70.0)) << "a minute of failures from the first";
    route.Seated();
    EXPECT_FALSE(route.GaveUp(1000.0));
    route.Failed(1000.0);
    EXPECT_DOUBLE_EQ(route.ReadyAt(), 1000.25) << "a seat starts the waits again";
}

TEST(ServerRoute, RedirectsAreFollowedAtOnceButNotForEver) {
    ServerRoute route("ws://a:1");
    route.Redirect("ws://b:2", 5.0);
    EXPECT_EQ(route.Url(), "ws://b:2");
    EXPECT_EQ(route.ReadyAt(), 5.0);
    EXPECT_EQ(route.Failures(), 0);
    // To nowhere, or to where it is: the holder is not there yet; wait and try the next.
    route.Redirect("", 6.0);
    EXPECT_EQ(route.Failures(), 1);
    EXPECT_DOUBLE_EQ(route.ReadyAt(), 6.25);
    route.Redirect(route.Url(), 7.0);
    EXPECT_EQ(route.Failures(), 2);
    // Servers that send the client round in circles: past a few redirects each is a failure.
    for (int i = 0; i < 6; ++i) {
        route.Redirect(i % 2 == 0 ? "ws://a:1" : "ws://b:2", 8.0);
    }
    EXPECT_GT(route.Failures(), 2);
    EXPECT_GT(route.ReadyAt(), 8.0);
}

}  // namespace
