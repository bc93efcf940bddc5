/*
 * Drives the admanager facade from a request, through an ad panel, to the payment of a reward. A
 * rewarded request stores the asking screen's number under RewardKey and opens a panel; when the
 * video has been watched to the end, the receiver named by the stored key is paid. An interstitial
 * uses a panel too but pays nothing. Other tests stop this path early: ad not ready, panel already
 * open, video skipped, ads removed, receiver or adapter absent. Tests that expect a panel wait for
 * the second network first, since a request made before it is ready only logs a line.
 */
#include "ads_fixture.hpp"

#include "scenes/ad_services.hpp"

using namespace platform;

namespace ads_test {
namespace {

using RewardHandOff = AdsFixture;
using Facade = AdsFixture;

// A stored key with the rewards expected at both receivers. When keyStored is false, key is
// ignored and no key is written at all.
struct HandOffCase {
    const char* name;
    bool keyStored;
    int key;
    int lobbyRewards;
    int matchRewards;
};

void PrintTo(const HandOffCase& c, std::ostream* os) { *os << c.name; }

class RewardHandOffByKey : public AdsFixture, public ::testing::WithParamInterface<HandOffCase> {};

TEST_P(RewardHandOffByKey, WatchedVideoReachesTheReceiverOfTheStoredKey) {
    const HandOffCase c = GetParam();
    // Both receivers are present in every case, so a reward sent to the wrong one is counted
    // instead of going unnoticed.
    OpenScene(true, {RewardReceivers::kLobbyFreeCoins, RewardReceivers::kMatchDoubleReward});
    WaitForSecondNetwork();
    if (c.keyStored) {
        admanager::Instance()->ShowRewardedVideAdGeneric(c.key);
    } else {
        // Shown on the adapter directly, because the facade stores a key with each rewarded
        // request and the absent case could then not arise.
        Ads().ShowVantorRewardedVideo();
    }
    ASSERT_TRUE(AdPanel::AnyOpen());
    WatchVideoToTheEnd();

    EXPECT_EQ(Receiver(RewardReceivers::kLobbyFreeCoins)->received, c.lobbyRewards);
    EXPECT_EQ(Receiver(RewardReceivers::kMatchDoubleReward)->received, c.matchRewards);
    // The key names the screen that asked last; a reward does not clear it.
    EXPECT_EQ(Prefs::HasKey("RewardKey"), c.keyStored);
    if (c.keyStored) {
        EXPECT_EQ(Prefs::GetInt("RewardKey"), c.key);
    }
}

// An absent key pays the lobby just as 0 does, and 1 pays the match. 5 and -1 name no receiver
// here, so nobody is paid; an unknown key does not fall back to the lobby.
INSTANTIATE_TEST_SUITE_P(Keys, RewardHandOffByKey,
                         ::testing::Values(HandOffCase{"Absent", false, 0, 1, 0}, HandOffCase{"Lobby", true, 0, 1, 0},
                                           HandOffCase{"Match", true, 1, 0, 1}, HandOffCase{"Five", true, 5, 0, 0},
                                           HandOffCase{"Negative", true, -1, 0, 0}),
                         [](const ::testing::TestParamInfo<HandOffCase>& param) { return std::string(param.param.name); });

TEST_F(RewardHandOff, KeyStoredBeforeARestartStillPicksTheReceiver) {
    // Written and reloaded before the scene opens, as a key left by an earlier run would be. No
    // video is shown: calling rewardOfRewardedVideo directly tests the choice of receiver alone.
    Prefs::SetInt("RewardKey", 1);
    Prefs::Reload();
    OpenScene(true, {RewardReceivers::kLobbyFreeCoins, RewardReceivers::kMatchDoubleReward});
    admanager::Instance()->rewardOfRewardedVideo();
    EXPECT_EQ(Receiver(RewardReceivers::kLobbyFreeCoins)->received, 0);
    EXPECT_EQ(Receiver(RewardReceivers::kMatchDoubleReward)->received, 1);
}

TEST_F(RewardHandOff, MatchRewardWhileOnlyTheLobbyIsOpenGrantsNothing) {
    OpenScene(true, {RewardReceivers::kLobbyFreeCoins});
    WaitForSecondNetwork();
    // Key 1 names the match receiver, which this scene does not have. The reward is dropped and
    // not passed to the lobby receiver that happens to be there.
    admanager::Instance()->ShowRewardedVideAdGeneric(1);
    WatchVideoToTheEnd();
    EXPECT_EQ(Receiver(RewardReceivers::kLobbyFreeCoins)->received, 0);
}

TEST_F(RewardHandOff, ReceiverWhoseOwnerIsGoneIsNeverCalled) {
    OpenScene(true);
    GameObject* owner = world->Create("ClosedScreen");
    int calls = 0;
    // The owner is registered together with the callback, and the registration is good only while
    // that owner exists.
    RewardReceivers::Register(RewardReceivers::kMatchDoubleReward, *owner, [&calls] { ++calls; });
    // Destroyed without unregistering.
    world->DestroyImmediate(owner);
    Prefs::SetInt("RewardKey", 1);
    admanager::Instance()->rewardOfRewardedVideo();
    EXPECT_EQ(calls, 0);
    // Has turns false although nobody unregistered: the destroyed owner alone ends the
    // registration.
    EXPECT_FALSE(RewardReceivers::Has(RewardReceivers::kMatchDoubleReward));
}

TEST_F(RewardHandOff, UnregisterByAnotherOwnerKeepsTheReceiver) {
    OpenScene(true, {RewardReceivers::kLobbyFreeCoins});
    GameObject* other = world->Create("Other");
    // A removal takes effect only when the owner matches too, so one screen cannot cut off a
    // receiver that another registered under the same key.
    RewardReceivers::Unregister(RewardReceivers::kLobbyFreeCoins, *other);
    // No key has been stored in this test, so the reward goes to the lobby receiver, the one whose
    // registration is in question.
    admanager::Instance()->rewardOfRewardedVideo();
    EXPECT_EQ(Receiver(RewardReceivers::kLobbyFreeCoins)->received, 1);
}

TEST_F(RewardHandOff, SkippedVideoPaysNothingAndLogsNothing) {
    OpenScene(true, {RewardReceivers::kLobbyFreeCoins});
    WaitForSecondNetwork();
    admanager::Instance()->ShowRewardedVideAdGeneric(0);
    // A rewarded video runs for about 5 s, so closing it after 2 s is a skip. The capture starts
    // after the wait so that only lines written by closing count.
    harness->RunFor(2.0);
    LogCapture log;
    CloseAdPanel();
    EXPECT_EQ(Receiver(RewardReceivers::kLobbyFreeCoins)->received, 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(RewardHandOff, RewardedVideoNotReadyLogsAndShowsNothing) {
    OpenScene(true, {RewardReceivers::kMatchDoubleReward});
    LogCapture log;
    admanager::Instance()->ShowRewardedVideAdGeneric(1);
    EXPECT_FALSE(AdPanel::AnyOpen());
    EXPECT_EQ(log.Count("Rewarded video is not ready at the moment! Please try again later!"), 1);
    // The key is stored although no ad could be shown, so a failed request still changes which
    // receiver a later reward goes to.
    EXPECT_EQ(Prefs::GetInt("RewardKey", -1), 1);
    harness->RunFor(1.0);
    EXPECT_EQ(Receiver(RewardReceivers::kMatchDoubleReward)->received, 0);
}

TEST_F(RewardHandOff, RewardedVideoThatFailedToLoadIsNotReady) {
    second.failRewardedLoads = true;
    OpenScene(true, {RewardReceivers::kLobbyFreeCoins});
    // Gives the network time to finish its attempt, so the video is not ready because its load
    // failed and not because it is still loading.
    harness->RunFor(2.0);
    EXPECT_FALSE(SecondAdNetwork::IsReady("rewardedVideo"));
    LogCapture log;
    admanager::Instance()->ShowRewardedVideAdGeneric(0);
    EXPECT_FALSE(AdPanel::AnyOpen());
    EXPECT_EQ(log.Count("Rewarded video is not ready at the moment! Please try again later!"), 1);
}

TEST_F(Facade, InterstitialNotReadyLogsItsLine) {
    OpenScene();
    LogCapture log;
    admanager::Instance()->ShowGenericVideoAd();
    EXPECT_FALSE(AdPanel::AnyOpen());
    EXPECT_EQ(log.Count("Interstitial ad not ready at the moment! Please try again later!"), 1);
}

TEST_F(Facade, FinishedInterstitialOfTheSecondNetworkPaysNothing) {
    OpenScene(true, {RewardReceivers::kLobbyFreeCoins, RewardReceivers::kMatchDoubleReward});
    WaitForSecondNetwork();
    // A stored key and both receivers give a mistaken reward somewhere to land, so the zero counts
    // below really mean that none was paid.
    Prefs::SetInt("RewardKey", 1);
    admanager::Instance()->ShowGenericVideoAd();
    ASSERT_TRUE(AdPanel::AnyOpen());
    EXPECT_EQ(AdPanel::Current()->kind(), AdPanelKind::Interstitial);
    // By 2.1 s an interstitial can be closed, so it ends here as a finished ad and not as one
    // broken off.
    harness->RunFor(2.1);
    LogCapture log;
    CloseAdPanel();
    EXPECT_FALSE(AdPanel::AnyOpen());
    EXPECT_EQ(Receiver(RewardReceivers::kLobbyFreeCoins)->received, 0);
    EXPECT_EQ(Receiver(RewardReceivers::kMatchDoubleReward)->received, 0);
    EXPECT_EQ(log.Count("i got the reward from vantor"), 0);
}

TEST_F(Facade, EachWatchedVideoPaysOnce) {
    OpenScene(true, {RewardReceivers::kMatchDoubleReward});
    for (int round = 1; round <= 3; ++round) {
        // Each showing uses up the loaded video, so the network must become ready again before the
        // next round. The receiver's total has to equal the round number, which catches both a
        // missed and a double payment.
        WaitForSecondNetwork();
        LogCapture log;
        admanager::Instance()->ShowRewardedVideAdGeneric(1);
        WatchVideoToTheEnd();
        EXPECT_EQ(log.Count("i got the reward from vantor"), 1);
        EXPECT_EQ(Receiver(RewardReceivers::kMatchDoubleReward)->received, round);
    }
}

TEST_F(Facade, SecondAdWhileOneIsOnScreenFailsWithAWarning) {
    OpenScene(true, {RewardReceivers::kLobbyFreeCoins});
    WaitForSecondNetwork();
    admanager::Instance()->ShowGenericVideoAd();
    ASSERT_TRUE(AdPanel::AnyOpen());
    LogCapture log;
    // The interstitial still holds the screen, so this request ends as an error and not as a
    // finished video, and the receiver is not paid.
    admanager::Instance()->ShowRewardedVideAdGeneric(0);
    harness->Step(2);
    EXPECT_EQ(log.Count("The ad did not finish due to an error."), 1);
    EXPECT_EQ(Receiver(RewardReceivers::kLobbyFreeCoins)->received, 0);
}

TEST_F(Facade, RemovedAdsSkipInterstitialsButNotRewardedVideos) {
    Prefs::SetInt("RemoveAds", 1);
    OpenScene(true, {RewardReceivers::kLobbyFreeCoins});
    WaitForSecondNetwork();
    // The primary network's interstitial is loaded as well before anything is asked for, so the
    // closed panel and the empty log below come from the switch and not from an ad that was still
    // loading.
    ASSERT_TRUE(harness->RunUntil([] { return Ads().interstitial && Ads().interstitial->IsLoaded(); }, 5.0));

    LogCapture log;
    admanager::Instance()->ShowGenericVideoAd();
    admanager::Instance()->showVideoAd();
    EXPECT_FALSE(AdPanel::AnyOpen());
    EXPECT_TRUE(log.Lines().empty());

    admanager::Instance()->ShowRewardedVideAdGeneric(0);
    ASSERT_TRUE(AdPanel::AnyOpen());
    WatchVideoToTheEnd();
    EXPECT_EQ(Receiver(RewardReceivers::kLobbyFreeCoins)->received, 1);
}

TEST_F(Facade, AdsAllowedWhenSwitchIsAbsentOrZero) {
    OpenScene();
    EXPECT_TRUE(Ads().CanShowAds());
    Ads().RemoveAds(false);
    // Allowing ads writes 0 and does not delete the key. The default of -1 tells a stored 0 from a
    // key that is missing.
    EXPECT_EQ(Prefs::GetInt("RemoveAds", -1), 0);
    EXPECT_TRUE(Ads().CanShowAds());
    Ads().RemoveAds(true);
    EXPECT_EQ(Prefs::GetInt("RemoveAds"), 1);
    EXPECT_FALSE(Ads().CanShowAds());
}

TEST_F(Facade, PreloadsThePrimaryNetworksAdsBeforeTheFirstFrame) {
    OpenScene();
    ASSERT_NE(Ads().interstitial, nullptr);
    // Both loads are already under way when OpenScene returns, without a request from the test.
    EXPECT_TRUE(Ads().interstitial->IsLoading());
    EXPECT_TRUE(Ads().rewardedAd->IsLoading());
    LogCapture log;
    harness->RunFor(0.6);
    EXPECT_TRUE(Ads().interstitial->IsLoaded());
    EXPECT_TRUE(Ads().rewardedAd->IsLoaded());
    // Banners log "Ad Loaded" too, so a count of one also shows that no banner was loaded unasked.
    EXPECT_EQ(log.Count("Ad Loaded"), 1);
    EXPECT_EQ(log.Count("Video Loaded"), 1);
}

TEST_F(Facade, LaterCopiesRemoveThemselvesAndTheFirstSurvivesLoads) {
    // Adds the services on every load, so the second load brings a second copy of each for the
    // first to outlast.
    Builder() = [](World& w) { scenes::AddAdServices(w); };
    world->LoadSceneNow("AdsTest");
    harness->Step();
    admanager* firstFacade = admanager::Instance();
    AdmobAds* firstAdapter = AdmobAds::Instance();
    ASSERT_NE(firstFacade, nullptr);
    ASSERT_NE(firstAdapter, nullptr);

    world->LoadSceneNow("AdsTest");
    // The extra frames let surplus copies finish removing themselves before the objects are
    // counted.
    harness->Step(2);
    EXPECT_EQ(admanager::Instance(), firstFacade);
    EXPECT_EQ(AdmobAds::Instance(), firstAdapter);
    EXPECT_EQ(world->FindObjectsOfType<admanager>().size(), 1u);
    EXPECT_EQ(world->FindObjectsOfType<AdmobAds>().size(), 1u);
    // A listener left behind by a removed copy would hear each finished ad as well, and one video
    // could be handled twice.
    EXPECT_EQ(SecondAdNetwork::ListenerCount(), 1u);
}

TEST_F(Facade, CallsWithoutAnAdapterDoNothing) {
    // Creates the facade alone, so there is no adapter for the calls below to be passed on to.
    Builder() = [](World& w) { w.Create("admanager")->AddComponent<admanager>(); };
    world->LoadSceneNow("AdsTest");
    harness->Step();
    admanager* facade = admanager::Instance();
    ASSERT_NE(facade, nullptr);
    facade->ShowGenericVideoAd();
    facade->ShowRewardedVideAdGeneric(1);
    facade->showBoxBanner(3);
    facade->ShowVantorBannerAd();
    harness->Step(2);
    EXPECT_FALSE(AdPanel::AnyOpen());
    // The facade writes the key by itself, whether or not an adapter is there to show the video.
    EXPECT_EQ(Prefs::GetInt("RewardKey"), 1);
}

}  // namespace
}  // namespace ads_test
