/*
 * Plays the ad services in a headless world on simulated time and checks log lines, panels,
 * rewards and banner state. The three suite names are aliases of one fixture, so they share its
 * set-up and its half-second load times. Network settings have to be changed before `OpenScene`,
 * which copies them into the scene it builds. `LogCapture` is created at the point from which
 * lines should count.
 */
#include "ads_fixture.hpp"

using namespace platform;

namespace ads_test {
namespace {

using PrimaryRewardedVideo = AdsFixture;
using PrimaryInterstitial = AdsFixture;
using SecondNetworkBanner = AdsFixture;

TEST_F(PrimaryRewardedVideo, ShowBeforeAnyLoadLogsAndStartsALoad) {
    // Without the facade nothing has asked for a video yet, so the show call meets an empty slot.
    OpenScene(false);
    LogCapture log;
    Ads().showAdmobRewardedVideoAd();
    EXPECT_EQ(log.Count("Rewarded Video ad not loaded"), 1);
    EXPECT_TRUE(Ads().rewardedAd->IsLoading());
    EXPECT_FALSE(AdPanel::AnyOpen());
    harness->RunFor(0.6);
    EXPECT_EQ(log.Count("Video Loaded"), 1);
    // The load that the failed show started has finished, yet the video does not open by itself.
    EXPECT_FALSE(AdPanel::AnyOpen());
}

TEST_F(PrimaryRewardedVideo, OneWatchedVideoPaysOneRewardAfterManyLoads) {
    OpenScene(true, {RewardReceivers::kLobbyFreeCoins});  // the facade preloads once
    // Each 0.6 s run outlasts the 0.5 s load, so every further request comes after the previous
    // load has finished.
    for (int i = 0; i < 3; ++i) {
        harness->RunFor(0.6);
        Ads().loadRewardVideo();
    }
    harness->RunFor(0.6);
    ASSERT_TRUE(Ads().rewardedAd->IsLoaded());
    // Repeated loads must not add reward handlers: with one per load, a single watched video would
    // pay several times.
    EXPECT_EQ(Ads().rewardedAd->OnAdRewarded.Count(), 1u);

    LogCapture log;
    admanager::Instance()->showRewardedVideoAd();
    ASSERT_TRUE(AdPanel::AnyOpen());
    WatchVideoToTheEnd();
    EXPECT_EQ(log.Count("i got the reward from admob"), 1);
    EXPECT_EQ(log.Count("Video Loading"), 1);
    EXPECT_EQ(log.Count("Video Loading failed"), 1);
    EXPECT_EQ(Receiver(RewardReceivers::kLobbyFreeCoins)->received, 1);
}

TEST_F(PrimaryRewardedVideo, RewardArrivesWhenTheCountdownEndsAndNotBefore) {
    OpenScene(true, {RewardReceivers::kLobbyFreeCoins});
    harness->RunFor(0.6);
    Ads().showAdmobRewardedVideoAd();
    // The countdown lasts 5 s: after 4.5 s the bar stands at 4.5 / 5 = 0.9 with nothing paid, and
    // 0.7 s more passes the end.
    harness->RunFor(4.5);
    EXPECT_EQ(Receiver(RewardReceivers::kLobbyFreeCoins)->received, 0);
    EXPECT_NEAR(AdPanel::Current()->progressFill->fillAmount, 0.9f, 0.05f);
    harness->RunFor(0.7);
    EXPECT_EQ(Receiver(RewardReceivers::kLobbyFreeCoins)->received, 1);
    // The panel is still open, so the reward comes from the countdown and does not wait for
    // closing.
    EXPECT_TRUE(AdPanel::AnyOpen());
}

TEST_F(PrimaryRewardedVideo, ClosedEarlyPaysNothingAndIsNotReloaded) {
    OpenScene(true, {RewardReceivers::kLobbyFreeCoins});
    harness->RunFor(0.6);
    Ads().showAdmobRewardedVideoAd();
    harness->RunFor(1.0);
    CloseAdPanel();
    // Six seconds would cover both the rest of the countdown and a new 0.5 s load, so a late
    // reward or a reload would show up here.
    harness->RunFor(6.0);
    EXPECT_EQ(Receiver(RewardReceivers::kLobbyFreeCoins)->received, 0);
    EXPECT_FALSE(Ads().rewardedAd->IsLoaded());
    EXPECT_FALSE(Ads().rewardedAd->IsLoading());
}

TEST_F(PrimaryRewardedVideo, FailedLoadLogsItsLine) {
    primary.failRewardedLoads = true;
    OpenScene();
    // The capture can start after the scene is open because the load only fails once its half
    // second has run.
    LogCapture log;
    harness->RunFor(0.6);
    EXPECT_EQ(log.Count("Video not loaded"), 1);
    EXPECT_FALSE(Ads().rewardedAd->IsLoaded());
}

TEST_F(PrimaryInterstitial, ClosingStartsAFreshOne) {
    OpenScene();
    harness->RunFor(0.6);
    // Kept for comparison: closing has to put a different object in place, not load the same one
    // again.
    const auto first = Ads().interstitial;
    LogCapture log;
    admanager::Instance()->showVideoAd();
    ASSERT_TRUE(AdPanel::AnyOpen());
    harness->Step();
    EXPECT_EQ(log.Count("HandleAdOpened event received"), 1);
    // The close button appears after two seconds only.
    harness->RunFor(1.5);
    EXPECT_FALSE(AdPanel::Current()->closeButton->gameObject().ActiveSelf());
    harness->RunFor(0.6);
    CloseAdPanel();
    EXPECT_EQ(log.Count("Ad Closed"), 1);
    EXPECT_NE(Ads().interstitial, first);
    EXPECT_TRUE(Ads().interstitial->IsLoading());
    harness->RunFor(0.6);
    // The first load finished before the capture began, so the one line counted belongs to the
    // replacement.
    EXPECT_EQ(log.Count("Ad Loaded"), 1);
}

TEST_F(PrimaryInterstitial, NotLoadedShowsNothingAndStartsNoLoad) {
    primary.failInterstitialLoads = true;
    primary.failMessage = "Network down";
    OpenScene();
    LogCapture log;
    harness->RunFor(0.6);
    // The network's message is appended without a space, hence "adNetwork" in the expected line.
    EXPECT_EQ(log.Count("couldnt load adNetwork down"), 1);
    admanager::Instance()->showVideoAd();
    EXPECT_FALSE(AdPanel::AnyOpen());
    // Unlike the rewarded video, showing an interstitial that is not loaded does not start a load.
    EXPECT_FALSE(Ads().interstitial->IsLoading());
}

TEST_F(PrimaryInterstitial, PromotionTapReportsLeavingTheApplication) {
    OpenScene();
    harness->RunFor(0.6);
    admanager::Instance()->showVideoAd();
    LogCapture log;
    harness->Click(AdPanel::Current()->promoButton->gameObject());
    harness->Step();
    EXPECT_EQ(log.Count("HandleAdLeavingApplication event received"), 1);
}

// The facade tests for the network every half second: with a start at 1.3 s the tests at 0.5 and
// 1.0 s fail, and the one at 1.5 s requests the banner.
TEST_F(SecondNetworkBanner, WaitsForTheStartAndShowsAtTheNextHalfSecondTest) {
    second.startSeconds = 1.3f;
    // With no load time, the banner can be shown within the two frames stepped after the request.
    second.loadSeconds = 0.0f;
    OpenScene();
    const double askedAt = harness->elapsed();
    admanager::Instance()->ShowVantorBannerAd();
    ASSERT_TRUE(harness->RunUntil([] { return SecondAdNetwork::IsInitialized(); }, 3.0));
    const double initializedAt = harness->elapsed() - askedAt;
    EXPECT_FALSE(SecondAdNetwork::BannerRequested());
    ASSERT_TRUE(harness->RunUntil([] { return SecondAdNetwork::BannerRequested(); }, 2.0));
    const double requestedAt = harness->elapsed() - askedAt;
    EXPECT_NEAR(initializedAt, 1.3, 0.05);
    EXPECT_NEAR(requestedAt, 1.5, 0.05);
    harness->Step(2);
    EXPECT_TRUE(SecondAdNetwork::BannerShown());
    EXPECT_EQ(SecondAdNetwork::BannerPosition(), AdScreenPosition::Center);
    EXPECT_EQ(SecondAdNetwork::BannerView()->gameObject().anchoredPosition, (Vec2{0.0f, 0.0f}));
}

TEST_F(SecondNetworkBanner, RemovedAdsSkipTheBannerButStillCentreIt) {
    Prefs::SetInt("RemoveAds", 1);
    OpenScene();
    // Moved off the centre first, so that finding it centred afterwards proves the call set the
    // position.
    SecondAdNetwork::SetBannerPosition(AdScreenPosition::TopLeft);
    admanager::Instance()->ShowVantorBannerAd();
    // Well past the 0.5 s start and several half-second tests, so a banner that was merely late
    // would have been requested.
    harness->RunFor(2.0);
    EXPECT_FALSE(SecondAdNetwork::BannerRequested());
    EXPECT_FALSE(SecondAdNetwork::BannerShown());
    EXPECT_EQ(SecondAdNetwork::BannerPosition(), AdScreenPosition::Center);
}

TEST_F(SecondNetworkBanner, NeverShownWhileTheNetworkDoesNotStart) {
    second.failStart = true;
    OpenScene();
    admanager::Instance()->ShowVantorBannerAd();
    harness->RunFor(5.0);
    EXPECT_FALSE(SecondAdNetwork::BannerRequested());
    // One coroutine is still running after 5 s, so the wait for the network has not given up.
    EXPECT_EQ(admanager::Instance()->RunningCoroutines(), 1u);
}

}  // namespace
}  // namespace ads_test
