#include "platform/services/audio.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/log.hpp"
#include "platform/services/resources.hpp"
#include "platform/services/screen_fade.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"
#include "scenes/scene_list.hpp"
#include "scenes/services.hpp"
#include "shell/orvex_loading_screen.hpp"
#include "shell/orvex_settings.hpp"
#include "shell/orvex_splash_screen.hpp"
#include "state/game_manager.hpp"
#include "shell/sound/orvex_sound_controller.hpp"

#include "support/process_state.hpp"
#include "support/scratch_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace platform;

namespace {

/// Registers the game's splash and loading screens and stand-ins for the scenes they open.
class ScreensFixture : public testsupport::FreshTest {
protected:
    ScreensFixture() : FreshTest("shell") {}
    void SetUp() override {
        scenes::RegisterSplashScreen();
        scenes::RegisterLoadingScreen();
        for (const char* name : {"MainMenu", "GamePlay_", "GamePlay_ 2", "LevelSelection"}) {
            // The lambda keeps the bare pointer after the loop has ended, which is sound because
            // the names are string literals and live as long as the program.
            World::RegisterScene(name, [name](World& w) {
                scenes::AddServices(w);
                w.Create(std::string("StandIn:") + name);
            });
        }
        // A splash with no wait, and a loading screen that never starts its own load, so a
        // test can hand it a load whose progress it controls.
        World::RegisterScene("ScreensTest_QuickSplash", [](World& w) {
            auto* splash = w.Create("Splash")->AddComponent<Orvex_SplashScreen>();
            splash->waitDuration = 0.0f;
            splash->NextScene = Scenes::LevelSelection;
        });
        World::RegisterScene("ScreensTest_ManualLoad", [](World& w) {
            auto* bar = w.Create("Bar")->AddComponent<Image>();
            bar->fillMethod = Image::FillMethod::Horizontal;
            bar->fillAmount = 0.0f;
            auto* screen = w.Create("Loading")->AddComponent<Orvex_LoadingScreen>();
            screen->DelayTime = 1.0e6f;
            screen->LoadingBar = bar;
        });
    }
    // The resource folder and the settings are set through static calls and so outlive the
    // fixture's members. A test that points them elsewhere would otherwise leak into the next one.
    void TearDown() override {
        Resources::SetResourceDir("");
        Orvex_Settings::ResetForTests();
        world.SetTimeScale(1.0f);
    }

    /// Opens the manual-load screen and gives it a load held at `progress`.
    Orvex_LoadingScreen* OpenManual(float progress) {
        // The order matters: the scene runs one frame before the load is attached, so the bar has
        // not moved when the test sets its starting fill. The load is made here and not by the
        // world, so its progress changes when a test writes it.
        world.LoadSceneNow("ScreensTest_ManualLoad");
        harness.Step();
        auto* screen = world.FindObjectOfType<Orvex_LoadingScreen>();
        load = std::make_shared<AsyncLoad>();
        load->scene = "GamePlay_";
        load->allowSceneActivation = false;
        load->progress = progress;
        screen->Async = load;
        return screen;
    }
    // Looks the bar up by name at each call and dereferences the result, so the manual-load scene
    // must be open.
    Image& Bar() const { return *world.Find("Bar")->GetComponent<Image>(); }

    // Declared before the harness, which is built on it; members are constructed in declaration
    // order.
    World world;
    Harness harness{world};
    LogCapture log;
    // Shared with the screen's Async, so a change made here is what the screen reads on its next
    // frame.
    std::shared_ptr<AsyncLoad> load;
};

}  // namespace

// --- Splash ----------------------------------------------------------------------------

TEST_F(ScreensFixture, SplashLogsWaitsThenFadesToTheMainMenu) {
    world.LoadSceneNow("SplashScreen");
    auto* splash = world.FindObjectOfType<Orvex_SplashScreen>();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->NextScene, Scenes::MainMenu);
    harness.Step();
    // The counts of 1 and 0 together show that Count matches a whole message: a substring match
    // would find "changingscene" inside "changingscene1" as well.
    EXPECT_EQ(log.Count("changingscene1"), 1);
    EXPECT_EQ(log.Count("changingscene"), 0);
    const double started = world.time();

    ASSERT_TRUE(harness.RunUntil([&] { return log.Count("changingscene") == 1; }, 5.0));
    // The message marks the end of the wait, so the elapsed world time must equal the wait to
    // within 0.02 seconds.
    EXPECT_NEAR(world.time() - started, splash->waitDuration, 0.02);
    EXPECT_EQ(log.Count("changed"), 1);  // written at once, before the fade has run
    EXPECT_EQ(world.ActiveScene(), "SplashScreen");
    EXPECT_EQ(world.fade().QueuedSteps(), 3u);  // cover, load, uncover
    EXPECT_FLOAT_EQ(splash->fadeDuration, 0.5f);

    // The cover takes the settings' fade time before the menu opens.
    harness.RunFor(0.4);
    // After 0.4 of the 0.5 seconds of cover the splash is still the active scene; the load step
    // comes behind the cover in the queue.
    EXPECT_EQ(world.ActiveScene(), "SplashScreen");
    ASSERT_TRUE(harness.RunUntil([&] { return world.ActiveScene() == "MainMenu"; }, 1.0));
    EXPECT_NE(world.Find("StandIn:MainMenu"), nullptr);
    ASSERT_TRUE(harness.RunUntil([&] { return !world.fade().Busy(); }, 1.0));
    EXPECT_FLOAT_EQ(world.fade().CoverAlpha(), 0.0f);
}

// A tap cuts the splash's wait short: the same fade to the menu starts at once, once only,
// however many taps follow.
TEST_F(ScreensFixture, ATapOnTheSplashFadesToTheMainMenuAtOnce) {
    world.LoadSceneNow("SplashScreen");
    auto* splash = world.FindObjectOfType<Orvex_SplashScreen>();
    ASSERT_NE(splash, nullptr);
    const float wait = splash->waitDuration;  // the splash is gone with its scene
    harness.Step();
    const double started = world.time();
    // The two presses land on different points, so the tap is not tied to one spot. The queue
    // staying at three steps shows that the second press added nothing.
    harness.Press({300, -200});
    EXPECT_EQ(world.fade().QueuedSteps(), 3u);  // cover, load, uncover
    harness.Press({-300, 200});
    EXPECT_EQ(world.fade().QueuedSteps(), 3u) << "a second tap starts no second fade";
    ASSERT_TRUE(harness.RunUntil([&] { return world.ActiveScene() == "MainMenu"; }, 2.0));
    // Even with the cover included, the menu opens sooner than the untouched wait alone would have
    // taken.
    EXPECT_LT(world.time() - started, wait);
    ASSERT_TRUE(harness.RunUntil([&] { return !world.fade().Busy(); }, 1.0));
    EXPECT_EQ(world.ActiveScene(), "MainMenu");
    EXPECT_EQ(log.Count("changingscene"), 0) << "the splash's own wait never ended";
}

// Nothing here calls the settings directly, so the developer page has to be in place from opening
// the splash alone. The jingle is read from the effect channel, which needs the controller to
// exist first.
TEST_F(ScreensFixture, SplashPlaysItsJingleAndFillsTheBrandAddresses) {
    world.LoadSceneNow("SplashScreen");
    harness.Step();
    ASSERT_TRUE(GameManager::Instance()->IsSFXControllerAvailable());
    const AudioSource& sfx = *Orvex_SoundController::Instance()->sfxAudioSource;
    ASSERT_TRUE(sfx.clip);
    EXPECT_EQ(sfx.clip->key, "splash_jingle");
    EXPECT_TRUE(sfx.isPlaying());
    EXPECT_EQ(Orvex_Settings::GetMoreGamesURL(), "https://play.example/store/apps/developer?id=Quillmoor+Studios");
}

// A wait of zero still costs one frame: the first step logs nothing, the second logs both messages
// together.
TEST_F(ScreensFixture, SplashWithNoWaitChangesSceneOnTheNextFrame) {
    world.LoadSceneNow("ScreensTest_QuickSplash");
    harness.Step();
    const auto startFrame = world.frameCount();
    EXPECT_EQ(log.Count("changingscene"), 0);
    harness.Step();
    EXPECT_EQ(world.frameCount(), startFrame + 1);
    EXPECT_EQ(log.Count("changingscene"), 1);
    EXPECT_EQ(log.Count("changed"), 1);
}

TEST_F(ScreensFixture, WithoutSettingsAssetTheSplashCutsInstantly) {
    const testsupport::ScratchFolder empty("no-resources");
    // The folder is switched before the scene loads, so that the splash takes its fade time from
    // settings that found no asset.
    Resources::SetResourceDir(empty.str());
    world.LoadSceneNow("ScreensTest_QuickSplash");
    harness.Step();
    auto* splash = world.FindObjectOfType<Orvex_SplashScreen>();
    ASSERT_NE(splash, nullptr);
    EXPECT_FLOAT_EQ(splash->fadeDuration, 0.0f);
    // The wait ends, the zero cover ends at once and the load follows at the end of that frame.
    harness.Step();
    EXPECT_EQ(world.ActiveScene(), "LevelSelection");
    harness.Step(2);  // the fade notes the load, then uncovers in no time
    EXPECT_FALSE(world.fade().Busy());
    EXPECT_FLOAT_EQ(world.fade().CoverAlpha(), 0.0f);
}

// The quick splash scene adds no services, so there is no controller to play the jingle, and the
// scene change must still go through.
TEST_F(ScreensFixture, SplashWithoutSoundControllerStillRuns) {
    world.LoadSceneNow("ScreensTest_QuickSplash");
    EXPECT_FALSE(GameManager::Instance()->IsSFXControllerAvailable());
    harness.Step(2);
    EXPECT_EQ(log.Count("changed"), 1);
}

TEST_F(ScreensFixture, BothScreensSetNormalTimeWhenTheyOpen) {
    for (const char* scene : {"SplashScreen", "LoadingScreen"}) {
        // Time is stopped first, so a scale of 1 afterwards can come only from the screen that
        // opened.
        world.SetTimeScale(0.0f);
        world.LoadSceneNow(scene);
        harness.Step();
        EXPECT_FLOAT_EQ(world.timeScale(), 1.0f) << scene;
    }
}

// --- Loading screen ---------------------------------------------------------------------

TEST_F(ScreensFixture, LoadingScreenOpensTheTableChosenByOnline) {
    struct Case {
        int online;
        const char* scene;
    };
    // Zero picks the first table, and 1, 7 and -1 all pick the second, so the choice is zero
    // against the rest and not a lookup by number.
    for (const Case c : {Case{0, "GamePlay_"}, Case{1, "GamePlay_ 2"}, Case{7, "GamePlay_ 2"}, Case{-1, "GamePlay_ 2"}}) {
        GameManager::Instance()->online = c.online;
        GameManager::Instance()->NextSceneToLoad = Scenes::LevelSelection;  // never followed
        world.LoadSceneNow("LoadingScreen");
        ASSERT_TRUE(harness.RunUntil([&] { return world.ActiveScene() != "LoadingScreen"; }, 10.0)) << c.online;
        EXPECT_EQ(world.ActiveScene(), c.scene) << c.online;
        // The fade is run out before the next case, so each case starts with an empty queue and a
        // clear screen.
        ASSERT_TRUE(harness.RunUntil([&] { return !world.fade().Busy(); }, 2.0));
        EXPECT_FLOAT_EQ(world.fade().CoverAlpha(), 0.0f);
    }
}

// Samples on both sides of the 0.5 second delay: at 0.45 there is no load yet, at about 0.55 there
// is one, and it is held back from opening its scene.
TEST_F(ScreensFixture, LoadingScreenWaitsItsDelayBeforeLoading) {
    world.LoadSceneNow("LoadingScreen");
    auto* screen = world.FindObjectOfType<Orvex_LoadingScreen>();
    EXPECT_FLOAT_EQ(screen->DelayTime, 0.5f);
    harness.RunFor(0.45);
    EXPECT_EQ(screen->Async, nullptr);
    harness.RunFor(0.1);
    ASSERT_NE(screen->Async, nullptr);
    EXPECT_FALSE(screen->Async->allowSceneActivation);
    EXPECT_FLOAT_EQ(screen->FadeDuration, 0.5f);
}

// Two conditions guard the activation, and here only one is met. The load stands at 0.9, but the
// bar closes just a frame time's share of the gap per frame: from empty, one second brings it to
// about 0.57.
TEST_F(ScreensFixture, HeldBackgroundLoadStopsAtNinetyPercent) {
    world.LoadSceneNow("LoadingScreen");
    auto* screen = world.FindObjectOfType<Orvex_LoadingScreen>();
    harness.RunFor(1.5);
    ASSERT_NE(screen->Async, nullptr);
    EXPECT_FLOAT_EQ(screen->Async->progress, 0.9f);
    EXPECT_FALSE(screen->Async->isDone);
    EXPECT_FALSE(screen->LevelLoadComplete);
    EXPECT_EQ(world.ActiveScene(), "LoadingScreen");
    // The bar has been following the load and has not passed it.
    const float fill = screen->LoadingBar->fillAmount;
    EXPECT_GT(fill, 0.0f);
    EXPECT_LT(fill, 0.8f);
}

// Below 0.8 the bar moves by the gap to the load times the frame time. From 0.3 towards 0.6 the
// gap is 0.3, so one frame adds 0.3 times the frame length.
TEST_F(ScreensFixture, BarBelowEightyPercentFollowsTheLoadByTheFrameTime) {
    OpenManual(0.6f);
    Bar().fillAmount = 0.3f;
    harness.Step();
    EXPECT_NEAR(Bar().fillAmount, 0.3f + (0.6f - 0.3f) * harness.frameSeconds(), 1e-5f);
}

// From 0.8 the target is the full bar, whatever the load says: the gap of 0.2 times 5 adds exactly
// one frame length in the first frame, although the load is only at 0.5.
TEST_F(ScreensFixture, BarFromEightyPercentRunsToTheEndFiveTimesFaster) {
    OpenManual(0.5f);
    Bar().fillAmount = 0.8f;
    harness.Step();
    EXPECT_NEAR(Bar().fillAmount, 0.8f + 0.2f * 5.0f * harness.frameSeconds(), 1e-5f);
}

// The bar counts as full at 0.99, but activation also needs the load at 0.9. A progress of 0.89 is
// still refused; 0.9 itself is enough.
TEST_F(ScreensFixture, FullBarWaitsForTheLoadToReachNinetyPercent) {
    auto* screen = OpenManual(0.5f);
    Bar().fillAmount = 0.99f;
    harness.RunFor(1.0);
    EXPECT_FALSE(screen->LevelLoadComplete);
    EXPECT_GE(Bar().fillAmount, 0.99f);
    EXPECT_FALSE(world.fade().Busy());
    load->progress = 0.89f;
    harness.Step();
    EXPECT_FALSE(screen->LevelLoadComplete);
    load->progress = 0.9f;
    harness.Step();
    EXPECT_TRUE(screen->LevelLoadComplete);
    EXPECT_EQ(world.fade().QueuedSteps(), 1u);  // the cover
}

// A bar at exactly 1 must neither overshoot nor stall. It holds through five frames of waiting,
// then activates in the very frame that sees the load past 0.9.
TEST_F(ScreensFixture, BarAtExactlyOneStaysAndActivatesOnTheFirstFrameTheLoadIsReady) {
    auto* screen = OpenManual(0.3f);
    Bar().fillAmount = 1.0f;
    harness.Step(5);
    EXPECT_FLOAT_EQ(Bar().fillAmount, 1.0f);
    EXPECT_FALSE(screen->LevelLoadComplete);
    load->progress = 0.95f;
    harness.Step();
    EXPECT_TRUE(screen->LevelLoadComplete);
    EXPECT_FLOAT_EQ(Bar().fillAmount, 1.0f);
}

TEST_F(ScreensFixture, ActivationRunsOnceAndReleasesTheSceneAfterTheCover) {
    auto* screen = OpenManual(0.9f);
    Bar().fillAmount = 0.99f;
    harness.Step();
    ASSERT_TRUE(screen->LevelLoadComplete);
    const double started = world.time();
    EXPECT_EQ(world.fade().QueuedSteps(), 1u);

    ASSERT_TRUE(harness.RunUntil([&] { return load->allowSceneActivation; }, 2.0));
    // The scene is released 0.2 seconds after the cover's own length, for example 0.7 seconds with
    // a fade of 0.5.
    EXPECT_NEAR(world.time() - started, screen->FadeDuration + 0.2, 0.02);
    EXPECT_EQ(world.fade().QueuedSteps(), 1u);  // the uncover

    // Later frames with a full bar and a ready load start nothing new.
    load->allowSceneActivation = false;
    // The flag was cleared by hand, so a second activation would show by setting it again. The 1.5
    // seconds are long enough for another cover and release to finish.
    harness.RunFor(1.5);
    EXPECT_FALSE(load->allowSceneActivation);
    EXPECT_FALSE(world.fade().Busy());
}

// With the bar at 0.5 and the load at 0.9 the bar would normally rise each frame; isDone overrides
// that.
TEST_F(ScreensFixture, CompletedLoadStopsTheBar) {
    OpenManual(0.9f);
    load->isDone = true;
    Bar().fillAmount = 0.5f;
    harness.Step(10);
    EXPECT_FLOAT_EQ(Bar().fillAmount, 0.5f);
}

TEST_F(ScreensFixture, LoadingScreenStartsTheMenuLoop) {
    world.LoadSceneNow("LoadingScreen");
    harness.Step();
    const AudioSource& music = *Orvex_SoundController::Instance()->bgAudioSource;
    EXPECT_TRUE(music.isPlaying());
    ASSERT_TRUE(music.clip);
    EXPECT_EQ(music.clip->key, "menu_loop");
}

TEST_F(ScreensFixture, MenuLoopPlaysOnFromTheLobbyThroughTheTable) {
    world.LoadSceneNow("MainMenu");
    harness.Step();
    Orvex_SoundController* sound = Orvex_SoundController::Instance();
    sound->PlayMusicLoop(SoundType::MenuMusic);
    world.LoadSceneNow("LoadingScreen");
    ASSERT_TRUE(harness.RunUntil([&] { return world.ActiveScene() == "GamePlay_"; }, 10.0));
    EXPECT_EQ(Orvex_SoundController::Instance(), sound);
    EXPECT_TRUE(sound->bgAudioSource->isPlaying());
    EXPECT_EQ(sound->bgAudioSource->PlayCount(), 1);
}
