/*
 * Drives full-screen ad panels through the ad manager, on a scene whose second network has
 * finished loading. One group of tests checks that a panel keeps input from the game below,
 * another that a request made with a Play now button waits for the ad to close, and for the reward
 * where there is one. The rest cover the panel's clock, its countdown, its place above the canvas
 * and its survival of a scene load. WaitForSecondNetwork comes before the first ad of a test,
 * since the placements have to be ready to show.
 */
#include "ads_fixture.hpp"

#include "ads/house_promotion.hpp"
#include "platform/widgets/ui.hpp"

#include <string>
#include <vector>

using namespace platform;

namespace ads_test {
namespace {

using AdPanels = AdsFixture;

/// A screen below the ads that counts the back presses it is given and the frames it sees
/// the key held.
class BackWatcher final : public Component {
public:
    int presses = 0;
    int heldFrames = 0;
    void Update() override {
        // Both readings are taken every frame, because a press shows as down for its start and as
        // held for its length; a leak of either kind would be counted.
        presses += Input::BackKeyDown() ? 1 : 0;
        heldFrames += Input::BackKey() ? 1 : 0;
    }
};

TEST_F(AdPanels, BackKeyClosesAClosableAdAndTheGameBelowSeesNoneOfIt) {
    OpenScene(true);
    auto* watcher = world->Create("Screen")->AddComponent<BackWatcher>();
    WaitForSecondNetwork();
    admanager::Instance()->ShowGenericVideoAd();
    ASSERT_TRUE(AdPanel::AnyOpen());
    harness->PressBack();
    EXPECT_TRUE(AdPanel::AnyOpen()) << "before its close button shows, the ad stays";
    // The close button comes within 2.1 s of showing, so from here the back key may close the ad.
    harness->RunFor(2.1);
    ASSERT_TRUE(AdPanel::Current()->CanClose());

    // Held down over several frames, as a finger or a key is.
    world->input().backHeld = true;
    world->input().backDown = true;
    // The ad closes during these four frames while the key is still held. The remaining frames are
    // the risk: the watcher below would see the key if the panel gave up its claim on closing.
    harness->Step(4);
    EXPECT_FALSE(AdPanel::AnyOpen());
    world->input().backHeld = false;
    harness->Step();
    EXPECT_EQ(watcher->presses, 0);
    EXPECT_EQ(watcher->heldFrames, 0) << "the press that closed the ad is spent until let go";

    harness->PressBack();
    EXPECT_EQ(watcher->presses, 1) << "with the ad gone the back key is the game's again";
}

TEST_F(AdPanels, TouchesDoNotReachTheSceneBelow) {
    OpenScene(true);
    GameObject* buttonObject = world->Create("SceneButton");
    buttonObject->sizeDelta = {400, 200};
    buttonObject->AddComponent<Image>();
    int clicks = 0;
    buttonObject->AddComponent<Button>()->AddListener([&clicks] { ++clicks; });
    WaitForSecondNetwork();
    harness->Click(*buttonObject);
    // Shows that the button can be reached at this spot, so an unchanged count under the ad is the
    // panel's doing.
    ASSERT_EQ(clicks, 1);

    admanager::Instance()->ShowGenericVideoAd();
    ASSERT_TRUE(AdPanel::AnyOpen());
    harness->Click(*buttonObject);
    EXPECT_EQ(clicks, 1);
    harness->RunFor(2.1);
    CloseAdPanel();
    harness->Step();
    harness->Click(*buttonObject);
    EXPECT_EQ(clicks, 2);
}

TEST_F(AdPanels, PlayNowAwayFromTheMenuSaysWhenItsGameOpensAndKeepsTheAsk) {
    OpenScene(true);
    WaitForSecondNetwork();
    admanager::Instance()->ShowGenericVideoAd();
    AdPanel* panel = AdPanel::Current();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->playButtons.size(), 2u) << "a Play now under each game promoted";
    EXPECT_TRUE(panel->noteLabel->text.empty());
    // The second button is pressed before the first, so that the last request differs from the
    // first one in button order.
    harness->Click(panel->playButtons[1]->gameObject());
    EXPECT_EQ(panel->noteLabel->text, "Free spin wheel opens when you are back on the main menu.");
    EXPECT_EQ(Promotion::Requested(), house::kSpinWheel);
    harness->Click(panel->playButtons[0]->gameObject());
    EXPECT_EQ(panel->noteLabel->text, "Hi-Lo opens when you are back on the main menu.");
    EXPECT_EQ(Promotion::Requested(), house::kHiLo) << "the last game asked for";
    EXPECT_TRUE(AdPanel::AnyOpen()) << "the ad stays until it is closed";

    // Where the game can open it, the ask is answered once the ad is gone, and only then.
    std::vector<std::string> opened;
    Promotion::SetOpener([&opened](const std::string& id) {
        opened.push_back(id);
        return true;
    });
    // Setting an opener does not answer a waiting request by itself while the ad is still up.
    EXPECT_TRUE(opened.empty());
    harness->RunFor(2.1);
    CloseAdPanel();
    // Only Hi-Lo is opened: a later request replaces the earlier one instead of queueing behind
    // it.
    EXPECT_EQ(opened, std::vector<std::string>{house::kHiLo});
    EXPECT_TRUE(Promotion::Requested().empty());
    // The opener writes to a local of this test, so it must be taken away before that local is
    // gone.
    Promotion::SetOpener({});
}

TEST_F(AdPanels, AGameAskedForDuringARewardedVideoOpensAfterTheRewardIsPaid) {
    OpenScene(true, {RewardReceivers::kLobbyFreeCoins});
    WaitForSecondNetwork();
    std::vector<int> rewardsWhenOpened;
    Promotion::SetOpener([this, &rewardsWhenOpened](const std::string&) {
        // Notes how many rewards had been paid at the moment of opening. The expected single 1
        // therefore proves two things: the game opened once, and the reward came before it.
        rewardsWhenOpened.push_back(Receiver(RewardReceivers::kLobbyFreeCoins)->received);
        return true;
    });
    Promotion::Set(HousePromotion());
    admanager::Instance()->ShowRewardedVideAdGeneric(RewardReceivers::kLobbyFreeCoins);
    AdPanel* panel = AdPanel::Current();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->playButtons.size(), 2u);
    harness->Click(panel->playButtons[0]->gameObject());
    EXPECT_EQ(panel->noteLabel->text, "Hi-Lo opens when you close the video.");
    EXPECT_TRUE(AdPanel::AnyOpen()) << "the video runs on to its reward";
    WatchVideoToTheEnd();
    harness->Step(2);
    // A game opened first would show the balance before the reward.
    EXPECT_EQ(rewardsWhenOpened, std::vector<int>{1});
    Promotion::SetOpener({});
}

TEST_F(AdPanels, RunOnRealTimeWhileTheGameIsPaused) {
    OpenScene(true, {RewardReceivers::kMatchDoubleReward});
    WaitForSecondNetwork();
    // World time stands still from here on. A panel counting in scaled time would never reach its
    // close button, and the wait for the reload below would run out.
    world->SetTimeScale(0.0f);
    admanager::Instance()->ShowGenericVideoAd();
    harness->RunFor(2.1);
    CloseAdPanel();
    EXPECT_FALSE(AdPanel::AnyOpen());
    // The placement reloads on real time too.
    ASSERT_TRUE(harness->RunUntil([] { return SecondAdNetwork::IsReady("video"); }, 2.0));

    // Receiver 1 is the match's double reward, and 0 in the tests below is the lobby's free coins.
    admanager::Instance()->ShowRewardedVideAdGeneric(1);
    WatchVideoToTheEnd();
    EXPECT_EQ(Receiver(RewardReceivers::kMatchDoubleReward)->received, 1);
}

TEST_F(AdPanels, ShownPanelSurvivesASceneLoad) {
    OpenScene(true, {RewardReceivers::kLobbyFreeCoins});
    WaitForSecondNetwork();
    admanager::Instance()->ShowRewardedVideAdGeneric(0);
    harness->RunFor(1.0);
    // The load comes one second into the video and replaces the receiver that was there when it
    // started. The reward must therefore be delivered to whichever receiver exists at the end, not
    // to one remembered from the start.
    world->LoadSceneNow("AdsTest");
    harness->Step();
    ASSERT_TRUE(AdPanel::AnyOpen());
    WatchVideoToTheEnd();
    // The receiver of the new scene gets the reward.
    EXPECT_EQ(Receiver(RewardReceivers::kLobbyFreeCoins)->received, 1);
}

TEST_F(AdPanels, RewardedCountdownFillsTheBarAndTellsTheSecondsLeft) {
    OpenScene(true);
    WaitForSecondNetwork();
    admanager::Instance()->ShowRewardedVideAdGeneric(0);
    AdPanel* panel = AdPanel::Current();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->kind(), AdPanelKind::RewardedVideo);
    EXPECT_TRUE(panel->closeButton->gameObject().ActiveSelf());  // may be skipped at any time
    harness->RunFor(2.5);
    // The video lasts 5 s, so 2.5 s fill half the bar; the tolerance of 0.02 allows 0.1 s of
    // drift. The label rounds the 2.5 s left up to 3, so it does not promise the reward early. At
    // 2.5 + 2.6 = 5.1 s the video is complete.
    EXPECT_NEAR(panel->progressFill->fillAmount, 0.5f, 0.02f);
    EXPECT_EQ(panel->countdownLabel->text, "Reward in 3 s");
    harness->RunFor(2.6);
    EXPECT_TRUE(panel->Completed());
    EXPECT_FLOAT_EQ(panel->progressFill->fillAmount, 1.0f);
}

TEST_F(AdPanels, PanelCoversTheWholeCanvasAboveEverything) {
    OpenScene(true);
    WaitForSecondNetwork();
    admanager::Instance()->ShowGenericVideoAd();
    const GameObject& root = AdPanel::Current()->gameObject();
    EXPECT_EQ(root.sizeDelta, (Vec2{kCanvasWidth, kCanvasHeight}));
    // Without a parent the panel does not depend on any canvas of the scene, which may be unloaded
    // under it.
    EXPECT_EQ(root.Parent(), nullptr);
    // Positions are measured from the centre, so these are two points near opposite corners and
    // the middle. The front hit is the one that takes the touch, and may be the panel itself or
    // something on it.
    for (const Vec2 corner : {Vec2{-950, -530}, Vec2{950, 530}, Vec2{0, 0}}) {
        const auto hits = world->events().RaycastAll(corner);
        ASSERT_FALSE(hits.empty());
        EXPECT_TRUE(hits.front()->IsChildOf(&root) || hits.front() == &root);
    }
}

}  // namespace
}  // namespace ads_test
