/*
 * Runs two ad networks and the ad panel on a headless world, where time passes as a test steps the
 * harness. The shared fixture resets the networks' static state and builds a world; a test then
 * starts the second network with a recorder attached, advances the clock past a start, load or
 * retry delay, and compares the recorded events or polls readiness. The margins are narrow, so
 * changing a delay in the set-up shifts what later checks see. The event-list test needs neither
 * world nor clock.
 */
#include "adnetworks/driver.hpp"
#include "adnetworks/events.hpp"
#include "adnetworks/primary.hpp"
#include "adnetworks/second.hpp"
#include "adnetworks/panels.hpp"
#include "platform/headless/harness.hpp"
#include "platform/core/world.hpp"
#include "platform/widgets/ui.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Flattens each callback into one string, such as "finish video finished", so a single vector
// comparison checks the order, the placement and the outcome together.
struct Recorder final : SecondAdNetwork::Listener {
    std::vector<std::string> events;
    void OnAdsReady(const std::string& id) override { events.push_back("ready " + id); }
    void OnAdsDidError(const std::string& message) override { events.push_back("error " + message); }
    void OnAdsDidStart(const std::string& id) override { events.push_back("start " + id); }
    void OnAdsDidFinish(const std::string& id, SecondAdNetwork::ShowResult result) override {
        // Indexed by the enumerator's value, so the order here must follow `ShowResult`; a result
        // beyond the third would read past the array.
        const char* names[] = {"failed", "skipped", "finished"};
        events.push_back("finish " + id + " " + names[static_cast<int>(result)]);
    }
};

class HouseAdNetworks : public ::testing::Test {
protected:
    void SetUp() override {
        // The networks and their driver are static and outlive a test, so they are reset before
        // the new world exists.
        PrimaryAdNetwork::Reset();
        SecondAdNetwork::Reset();
        AdNetworkDriver::Reset();
        world = std::make_unique<World>();
        harness = std::make_unique<Harness>(*world);
        // With these values the second network is initialized at about 1.0 s and has its
        // placements at about 1.5 s; the run times in the tests are chosen around those two
        // moments.
        config.startSeconds = 1.0f;
        config.loadSeconds = 0.5f;
    }
    void TearDown() override {
        // The network is given a pointer to a member of this fixture, so the recorder is taken off
        // before the fixture is destroyed.
        SecondAdNetwork::RemoveListener(&recorder);
        harness.reset();
        world.reset();
    }
    void Start() {
        // Tests that need other settings change `config` before calling `Start`.
        SecondAdNetwork::Initialize("game-1", false, config);
        SecondAdNetwork::AddListener(&recorder);
    }

    SecondAdNetworkConfig config;
    Recorder recorder;
    // Declared before the harness, which is built on a reference to it, so that the harness is
    // destroyed first.
    std::unique_ptr<World> world;
    std::unique_ptr<Harness> harness;
};

TEST_F(HouseAdNetworks, SecondNetworkStartsThenLoadsItsPlacements) {
    Start();
    harness->RunFor(0.9);
    EXPECT_FALSE(SecondAdNetwork::IsInitialized());
    EXPECT_FALSE(SecondAdNetwork::IsReady());
    // The clock now stands at 1.1 s: past the start, but short of the 1.5 s at which the loads
    // end.
    harness->RunFor(0.2);
    EXPECT_TRUE(SecondAdNetwork::IsInitialized());
    EXPECT_FALSE(SecondAdNetwork::IsReady("rewardedVideo"));
    harness->RunFor(0.6);
    EXPECT_TRUE(SecondAdNetwork::IsReady());
    EXPECT_TRUE(SecondAdNetwork::IsReady("rewardedVideo"));
    EXPECT_FALSE(SecondAdNetwork::IsReady("unknown"));
    // Both placements finish loading after the same delay, so the events are sorted and the test
    // does not depend on which came first.
    std::sort(recorder.events.begin(), recorder.events.end());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"ready rewardedVideo", "ready video"}));
    EXPECT_EQ(SecondAdNetwork::GameId(), "game-1");
}

struct ShowCase {
    const char* name;
    const char* placement;
    double watchSeconds;
    const char* finish;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

class SecondNetworkShow : public HouseAdNetworks, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(SecondNetworkShow, ReportsStartAndHowTheAdEnded) {
    const ShowCase c = GetParam();
    Start();
    harness->RunFor(2.0);
    // Drops the two ready events from loading, leaving only the show's own start and finish for
    // the exact comparison below.
    recorder.events.clear();
    SecondAdNetwork::Show(c.placement);
    EXPECT_TRUE(recorder.events.empty());  // notifications come from the frame loop
    harness->Step();
    harness->RunFor(c.watchSeconds);
    AdPanel* panel = AdPanel::Current();
    ASSERT_NE(panel, nullptr);
    panel->Close();
    harness->Step();
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{std::string("start ") + c.placement, std::string("finish ") + c.placement + " " + c.finish}));
    // A show uses up the loaded ad; the placement is ready again only after another 0.5 s load,
    // which the 0.6 s below covers.
    EXPECT_FALSE(SecondAdNetwork::IsReady(c.placement));
    harness->RunFor(0.6);
    EXPECT_TRUE(SecondAdNetwork::IsReady(c.placement));  // loaded again after the show
}

// Closing the rewarded video after 1.0 s is accepted but counts as skipped, while 5.1 s counts as
// finished. The interstitial finishes after 2.1 s.
INSTANTIATE_TEST_SUITE_P(Results, SecondNetworkShow,
                         ::testing::Values(ShowCase{"RewardedWatched", "rewardedVideo", 5.1, "finished"},
                                           ShowCase{"RewardedClosedEarly", "rewardedVideo", 1.0, "skipped"},
                                           ShowCase{"Interstitial", "video", 2.1, "finished"}),
                         [](const ::testing::TestParamInfo<ShowCase>& p) { return std::string(p.param.name); });

TEST_F(HouseAdNetworks, InterstitialCannotBeClosedBeforeItsButtonAppears) {
    Start();
    harness->RunFor(2.0);
    SecondAdNetwork::Show();
    // One second is too early for the interstitial, so `Close` leaves the panel open; the
    // parameterized case closes it after 2.1 s.
    harness->RunFor(1.0);
    AdPanel::Current()->Close();
    EXPECT_TRUE(AdPanel::AnyOpen());
}

TEST_F(HouseAdNetworks, ShowingAPlacementThatIsNotReadyFails) {
    Start();
    // No time has passed since the start, so nothing is loaded; the request still ends with a
    // finish event, after the error.
    SecondAdNetwork::Show("rewardedVideo");
    harness->Step();
    EXPECT_FALSE(AdPanel::AnyOpen());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"error Placement rewardedVideo is not ready",
                                                         "finish rewardedVideo failed"}));
}

TEST_F(HouseAdNetworks, FailedLoadIsReportedAndRetriedLater) {
    config.failRewardedLoads = true;
    config.retrySeconds = 3.0f;
    Start();
    harness->RunFor(1.6);
    std::sort(recorder.events.begin(), recorder.events.end());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"error Placement rewardedVideo failed to load", "ready video"}));
    // The load fails at about 1.5 s and is retried 3 s later, at about 4.5 s. The new settings
    // arrive at 1.6 s, in time for that retry. At 4.6 s its 0.5 s load is still running, and at
    // 5.2 s it is done.
    auto changed = config;
    changed.failRewardedLoads = false;
    SecondAdNetwork::Configure(changed);
    harness->RunFor(3.0);
    EXPECT_FALSE(SecondAdNetwork::IsReady("rewardedVideo"));
    harness->RunFor(0.6);
    EXPECT_TRUE(SecondAdNetwork::IsReady("rewardedVideo"));
}

TEST_F(HouseAdNetworks, RemovedListenerHearsNothing) {
    Start();
    SecondAdNetwork::RemoveListener(&recorder);
    harness->RunFor(2.0);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(HouseAdNetworks, PrimaryBannerShowsOnceLoadedAndHideKeepsItOff) {
    PrimaryAdNetworkConfig primary;
    primary.loadSeconds = 0.5f;
    PrimaryAdNetwork::Initialize("app-1", primary);
    auto banner = BannerView::Create("unit", AdSize::Banner(), AdScreenPosition::Bottom);
    int loaded = 0;
    banner->OnAdLoaded.Add([&loaded] { ++loaded; });
    banner->LoadAd(AdRequest{});
    // Hiding comes before the load ends: the loaded event must still arrive once, yet the banner
    // stays off until `Show`.
    banner->Hide();
    harness->RunFor(0.6);
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(banner->IsShown());
    banner->Show();
    EXPECT_TRUE(banner->IsShown());
    EXPECT_EQ(banner->View()->gameObject().anchoredPosition, (Vec2{0.0f, -kCanvasHeight * 0.5f + 50.0f}));
}

TEST_F(HouseAdNetworks, LoadsGoOnAfterTheWorldIsReplaced) {
    PrimaryAdNetwork::Initialize("app-1", PrimaryAdNetworkConfig{});
    // The harness goes before the world it refers to. The primary network is not initialized
    // again, so its loads must carry on under the new world.
    harness.reset();
    world = std::make_unique<World>();
    harness = std::make_unique<Harness>(*world);
    auto interstitial = InterstitialAd::Create("unit");
    interstitial->LoadAd(AdRequest{});
    harness->RunFor(1.1);
    EXPECT_TRUE(interstitial->IsLoaded());
}

TEST_F(HouseAdNetworks, NewWorldStartsTheNetworksAfresh) {
    Start();
    harness->RunFor(2.0);
    ASSERT_TRUE(SecondAdNetwork::IsReady("rewardedVideo"));
    // `Start` adds the recorder again below, so the first registration is removed beforehand.
    SecondAdNetwork::RemoveListener(&recorder);
    harness.reset();
    world = std::make_unique<World>();
    harness = std::make_unique<Harness>(*world);
    Start();
    EXPECT_FALSE(SecondAdNetwork::IsInitialized());
    EXPECT_FALSE(SecondAdNetwork::IsReady("rewardedVideo"));
    harness->RunFor(1.6);
    EXPECT_TRUE(SecondAdNetwork::IsReady("rewardedVideo"));
}

TEST(AdEvents, SubscribersRemovedDuringARaiseAreNotCalled) {
    AdEvent<int> event;
    std::vector<int> calls;
    // Captured by reference because the id is known only after the second `Add`; the first
    // subscriber reads it during the raise.
    std::uint64_t second = 0;
    event.Add([&](int v) {
        calls.push_back(v);
        event.Remove(second);
    });
    second = event.Add([&](int v) { calls.push_back(v * 10); });
    // The first subscriber records 1 and removes the second before its turn, so 10 is never
    // recorded. The next raise adds 2 and removes an id already gone, which must leave the count
    // at one.
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(event.Count(), 1u);
}

}  // namespace

namespace {

/// The texts on every label of a panel, its children's included.
std::vector<std::string> TextsOf(const GameObject& root) {
    std::vector<std::string> texts;
    if (const auto* text = root.GetComponent<Text>()) {
        texts.push_back(text->text);
    }
    // Depth first: an object's own text comes before those of its children.
    for (const GameObject* child : root.Children()) {
        const auto below = TextsOf(*child);
        texts.insert(texts.end(), below.begin(), below.end());
    }
    return texts;
}

}  // namespace

TEST_F(HouseAdNetworks, APanelShowsThePromotionItIsHandedAndNoTextOfItsOwnGame) {
    // The promotion is static and the fixture does not reset it, so it is cleared here and again
    // at the end, keeping it from reaching other tests.
    Promotion::Set({});
    AdPanel* bare = AdPanel::Open(*world, {});
    for (const std::string& text : TextsOf(bare->gameObject())) {
        EXPECT_EQ(text.find("Krosh"), std::string::npos) << text;
        EXPECT_EQ(text.find("Hi-Lo"), std::string::npos) << text;
    }
    world->DestroyImmediate(&bare->gameObject());

    Promotion promotion;
    promotion.title = "Some Game";
    promotion.features = {{"ui/wheel", 250.0f, "Feature A", "Text of A", ""}, {"ui/wheel", 250.0f, "Feature B", "Text of B", ""}};
    promotion.clickedNote = "Noted";
    Promotion::Set(promotion);
    AdPanel* panel = AdPanel::Open(*world, {});
    const auto texts = TextsOf(panel->gameObject());
    for (const char* want : {"Some Game", "Feature A", "Text of A", "Feature B", "Text of B"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
    }
    panel->Click();
    EXPECT_EQ(panel->noteLabel->text, "Noted");
    Promotion::Set({});
}
