/*
 * Drives Orvex_GameController in a scene and checks what it does to time, game state, music, the
 * fade queue and the scene opened next. Most tests use the small scene BuildLevel makes from
 * g_level; the later ones load the game's own level scene and press its buttons and keys. A test
 * puts g_level, the kit settings and the GameManager's fields in place first and then calls Open,
 * because the controller reads them as its scene starts. The record tests need no fixture, only a
 * World where objects are involved.
 */
#include "levelkit/orvex_game_controller.hpp"
#include "levelkit/orvex_game_controller_records.hpp"
#include "platform/core/input.hpp"
#include "platform/services/audio.hpp"
#include "platform/services/screen_fade.hpp"
#include "platform/widgets/ui.hpp"
#include "scenes/how_to_play.hpp"
#include "scenes/scene_list.hpp"
#include "scenes/services.hpp"
#include "state/game_manager.hpp"
#include "shell/sound/orvex_sound_controller.hpp"
#include "table/setup_table.hpp"

#include "levelkit/levelkit_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

// What a test can vary in the scene that BuildLevel makes.
struct LevelScene {
    bool loadingScreen = false;
    GameMode mode = GameMode::LevelMode;
};

// Global because a scene builder receives nothing but the World. SetUp puts the defaults back, so
// one test's choice does not reach the next.
LevelScene g_level;

constexpr const char* kSceneName = "LevelKitTest_Level";

// Builds the least a controller needs: services, its two neighbour scenes and three panels. The
// panels are root objects, which is how Panel finds them, and their names are used again in the
// PanelCase values.
void BuildLevel(World& world) {
    scenes::AddServices(world);
    auto* controller = world.Create("Controller")->AddComponent<Orvex_GameController>();
    controller->PreviousScene = Scenes::LevelSelection;
    controller->NextScene = Scenes::GamePlay;
    controller->EnableLoadingScreen = g_level.loadingScreen;
    controller->ModeType = g_level.mode;
    GameObject* pause = world.Create("PauseScreen");
    // Pause and settings start closed while the brief stays open, so opening the first two and
    // hiding the third are visible changes.
    pause->SetActive(false);
    GameObject* settings = world.Create("SettingsScreen");
    settings->SetActive(false);
    controller->Interface.PauseScreen = pause;
    controller->Interface.SettingsScreen = settings;
    controller->Interface.LevelBrief = world.Create("LevelBrief");
}

class GameControllerTest : public levelkit_test::LevelKitFixture {
protected:
    void SetUp() override {
        LevelKitFixture::SetUp();
        g_level = LevelScene{};
        // Only registered here. The builder runs when Open loads the scene, so changes a test
        // makes to g_level before that still count.
        World::RegisterScene(kSceneName, BuildLevel);
    }

    // Loads the test scene and returns its controller. The reference lasts only as long as that
    // scene, so a test that goes on to another scene must copy what it needs beforehand.
    Orvex_GameController& Open() {
        world.LoadSceneNow(kSceneName);
        // One frame lets the controller start; after it the mode, fade time and level numbers are
        // filled in.
        harness.Step();
        auto* controller = world.FindObjectOfType<Orvex_GameController>();
        EXPECT_NE(controller, nullptr);
        // The menu loop stands in for whatever music plays in the level.
        if (GameManager::Instance()->IsSFXControllerAvailable()) {
            Orvex_SoundController::Instance()->PlayMusicLoop(SoundType::MenuMusic);
        }
        return *controller;
    }

    // Looks through the root objects whether active or not, since tests also ask for panels that
    // are closed.
    GameObject& Panel(const char* name) const {
        for (GameObject* r : world.Roots()) {
            if (r->name == name) {
                return *r;
            }
        }
        // The return type is a reference, so after reporting the failure some object has to be
        // returned; the first root serves.
        ADD_FAILURE() << "no panel " << name;
        return *world.Roots().front();
    }
    const AudioSource& Music() const { return *Orvex_SoundController::Instance()->bgAudioSource; }
    const AudioSource& Effects() const { return *Orvex_SoundController::Instance()->sfxAudioSource; }
};

}  // namespace

// A SessionStartScene of GamePlay means the level was opened directly, and then the controller
// writes its own ModeType into the manager and initialises the game. The assertion confirms that a
// fresh manager starts that way.
TEST_F(GameControllerTest, OpenedDirectlyTheSceneTakesItsOwnMode) {
    g_level.mode = GameMode::SurvivalMode;
    ASSERT_EQ(GameManager::Instance()->SessionStartScene, Scenes::GamePlay);
    Open();
    EXPECT_EQ(GameManager::Instance()->CurrentGameMode, GameMode::SurvivalMode);
    EXPECT_TRUE(GameManager::Instance()->GameInitialized);
}

TEST_F(GameControllerTest, ReachedThroughAModeChoiceTheChosenModeIsKept) {
    g_level.mode = GameMode::SurvivalMode;
    // Another start scene than GamePlay tells the controller that a mode was already chosen, so
    // its SurvivalMode must not replace LevelMode.
    GameManager::Instance()->SessionStartScene = Scenes::LevelSelection;
    GameManager::Instance()->CurrentGameMode = GameMode::LevelMode;
    Open();
    EXPECT_EQ(GameManager::Instance()->CurrentGameMode, GameMode::LevelMode);
}

TEST_F(GameControllerTest, StartReadsTheKitFadeTimeAndLevelCountAndTheLevelBeingPlayed) {
    // Must come before Open: 6 becomes PlayableLevels and 0.3 the FadeDuration when the controller
    // starts.
    UseSettings({6, true, 0.3f});
    GameManager::Instance()->CurrentLevel = 4;
    Orvex_GameController& c = Open();
    EXPECT_FLOAT_EQ(c.FadeDuration, 0.3f);
    EXPECT_EQ(c.PlayableLevels, 6);
    EXPECT_EQ(c.currentLevel, 4);
}

// A panel with the controller methods that open and close it, so one test body covers both pausing
// panels. The name must match the object made in BuildLevel.
struct PanelCase {
    const char* panel;
    void (Orvex_GameController::*open)();
    void (Orvex_GameController::*close)();
};

void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.panel; }

class PausingPanelTest : public GameControllerTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PausingPanelTest, OpeningAlmostStopsTimeAndPausesMusicClosingLeavesTheScaleAtOne) {
    const PanelCase p = GetParam();
    Orvex_GameController& c = Open();
    ASSERT_TRUE(Music().isPlaying());
    // Opening and closing each play one effect, so the count is expected one higher after the
    // first and two higher after the second.
    const int clicks = Effects().PlayCount();

    (c.*p.open)();
    EXPECT_TRUE(Panel(p.panel).ActiveSelf());
    EXPECT_FLOAT_EQ(world.timeScale(), Orvex_GameController::kPausedTimeScale);
    // The scale is tiny but not zero, so game time still creeps forward while the panel is open.
    EXPECT_GT(world.timeScale(), 0.0f);
    EXPECT_EQ(GameManager::Instance()->CurrentGameState, GameState::GamePaused);
    EXPECT_TRUE(Music().isPaused());
    EXPECT_EQ(Effects().PlayCount(), clicks + 1);
    // Taken once the music is paused. The second run below must not move it, and no frame passes
    // between closing and the last reading, so the two can be compared directly.
    const float musicAt = Music().time();

    // Game time hardly moves while the panel is open.
    const double before = world.time();
    harness.RunFor(1.0);
    // Allows less than a thousandth of a second of game time for one second of running, so a
    // paused scale of 0.001 or more would fail.
    EXPECT_LT(world.time() - before, 0.001);

    (c.*p.close)();
    EXPECT_FALSE(Panel(p.panel).ActiveSelf());
    EXPECT_FLOAT_EQ(world.timeScale(), 1.0f);
    EXPECT_EQ(GameManager::Instance()->CurrentGameState, GameState::GameResumed);
    EXPECT_TRUE(Music().isPlaying());
    EXPECT_FLOAT_EQ(Music().time(), musicAt);  // resumed where it was, not restarted
    EXPECT_EQ(Effects().PlayCount(), clicks + 2);
}

// The panel name also becomes the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Panels, PausingPanelTest,
                         ::testing::Values(PanelCase{"PauseScreen", &Orvex_GameController::PauseGame,
                                                     &Orvex_GameController::ResumeGame},
                                           PanelCase{"SettingsScreen", &Orvex_GameController::OpenSettings,
                                                     &Orvex_GameController::CloseSettings}),
                         [](const ::testing::TestParamInfo<PanelCase>& param) { return std::string(param.param.panel); });

TEST_F(GameControllerTest, HidingTheBriefResumesAtNormalSpeed) {
    Orvex_GameController& c = Open();
    // Stops time first, so the 1.0 read below must come from HideLevelBrief and not from the
    // scene's starting value.
    world.SetTimeScale(0.0f);
    c.HideLevelBrief();
    EXPECT_FALSE(Panel("LevelBrief").ActiveSelf());
    EXPECT_FLOAT_EQ(world.timeScale(), 1.0f);
    EXPECT_EQ(GameManager::Instance()->CurrentGameState, GameState::GameResumed);
}

TEST_F(GameControllerTest, PanelsWithoutSceneObjectsOnlyChangeTimeAndState) {
    Orvex_GameController& c = Open();
    // Empties all the panel references at once; the calls below must pass over missing panels and
    // still set the time scale and the state.
    c.Interface = {};
    c.PauseGame();
    EXPECT_EQ(GameManager::Instance()->CurrentGameState, GameState::GamePaused);
    c.ResumeGame();
    c.HideLevelBrief();
    EXPECT_FLOAT_EQ(world.timeScale(), 1.0f);
}

// The first request to leave wins. LoadNextLevel raises the level from 2 to 3 and sets
// StartLoadNextScene; the three calls after it find that flag set and change neither the level nor
// the target.
TEST_F(GameControllerTest, NextLevelPressedTwiceAdvancesOnceAndOpensTheNextScene) {
    GameManager::Instance()->CurrentLevel = 2;
    Orvex_GameController& c = Open();
    const int loadsBefore = world.SceneLoadCount();
    c.LoadNextLevel();
    c.LoadNextLevel();
    c.LoadPreviousLevel();
    c.LoadCurrentLevel();
    EXPECT_EQ(GameManager::Instance()->CurrentLevel, 3);
    EXPECT_EQ(GameManager::Instance()->SessionStartScene, Scenes::LoadingScreen);
    // Three steps are the queue of a single request; a second one let through would make it
    // longer.
    EXPECT_EQ(world.fade().QueuedSteps(), 3u);
    ASSERT_TRUE(ReachesStandIn("GamePlay"));
    // Runs on after arriving, so that a second load still under way would show up in the count.
    harness.RunFor(1.0);
    EXPECT_EQ(world.SceneLoadCount(), loadsBefore + 1);
}

// The last-level test looks at the level actually being played and the kit's level count:
// the last level leads back to the previous scene instead of counting past the end.
struct LastLevelCase {
    // playable is the kit's level count and current the level in play; scene is where Next leads,
    // and levelAfter is what CurrentLevel holds once it has been pressed.
    int playable;
    int current;
    const char* scene;
    int levelAfter;
};

void PrintTo(const LastLevelCase& c, std::ostream* os) {
    *os << "level " << c.current << " of " << c.playable << " playable leads to " << c.scene;
}

// Joins the level fixture with the case values, so each case opens a scene of its own.
class LastLevelTest : public GameControllerTest, public ::testing::WithParamInterface<LastLevelCase> {};

TEST_P(LastLevelTest, NextLevelLeadsBackAfterTheLastPlayableLevel) {
    const LastLevelCase l = GetParam();
    UseSettings({l.playable, true, 0.5f});
    GameManager::Instance()->CurrentLevel = l.current;
    Orvex_GameController& c = Open();
    c.LoadNextLevel();
    // Checked right after the call: the level changes at once, while the scene follows only when
    // the fade has run.
    EXPECT_EQ(GameManager::Instance()->CurrentLevel, l.levelAfter);
    EXPECT_TRUE(ReachesStandIn(l.scene));
}

// Below the count, Next advances: 9 of 10 gives level 10 in GamePlay. At the count it goes back
// with the level unchanged: 10 of 10 stays 10. A level already past the count, 7 of 3, also goes
// back and stays 7.
INSTANTIATE_TEST_SUITE_P(Cases, LastLevelTest,
                         ::testing::Values(LastLevelCase{10, 9, "GamePlay", 10}, LastLevelCase{10, 10, "LevelSelection", 10},
                                           LastLevelCase{3, 3, "LevelSelection", 3}, LastLevelCase{3, 2, "GamePlay", 3},
                                           LastLevelCase{3, 7, "LevelSelection", 7},
                                           LastLevelCase{1, 1, "LevelSelection", 1}),
                         [](const ::testing::TestParamInfo<LastLevelCase>& param) {
                             // Builds a name such as Playable10At9, because the wording in PrintTo
                             // has spaces, which a test name may not contain.
                             return "Playable" + std::to_string(param.param.playable) + "At" +
                                    std::to_string(param.param.current);
                         });

// Next ignores NextScene in this mode and leaves for PreviousScene. The level stays at 1, the
// value a fresh manager holds.
TEST_F(GameControllerTest, NextInSurvivalModeLeadsToThePreviousSceneWithoutCountingALevel) {
    g_level.mode = GameMode::SurvivalMode;
    Orvex_GameController& c = Open();
    c.LoadNextLevel();
    EXPECT_EQ(GameManager::Instance()->CurrentLevel, 1);
    EXPECT_EQ(GameManager::Instance()->SessionStartScene, Scenes::LoadingScreen);
    EXPECT_TRUE(ReachesStandIn("LevelSelection"));
}

TEST_F(GameControllerTest, NextWithAnUnknownModeChangesNoSceneAndStaysBlocked) {
    Orvex_GameController& c = Open();
    // Set after Open, because a level opened directly writes its own mode over the manager's as it
    // starts.
    GameManager::Instance()->CurrentGameMode = static_cast<GameMode>(7);
    c.LoadNextLevel();
    // The flag is set although no branch fits the mode, so the later LoadPreviousLevel is turned
    // away as well and the fade queue stays empty.
    EXPECT_TRUE(c.StartLoadNextScene);
    EXPECT_EQ(world.fade().QueuedSteps(), 0u);
    c.LoadPreviousLevel();
    EXPECT_EQ(world.fade().QueuedSteps(), 0u);
}

// With EnableLoadingScreen on, the controller opens LoadingScreen and leaves the real target in
// NextSceneToLoad. The level still goes up by one, from 1 to 2, before the scene changes.
TEST_F(GameControllerTest, ThroughTheLoadingScreenTheTargetIsHandedOver) {
    g_level.loadingScreen = true;
    GameManager::Instance()->CurrentLevel = 1;
    Orvex_GameController& c = Open();
    c.LoadNextLevel();
    EXPECT_TRUE(ReachesStandIn("LoadingScreen"));
    EXPECT_EQ(GameManager::Instance()->NextSceneToLoad, Scenes::GamePlay);
    EXPECT_EQ(GameManager::Instance()->CurrentLevel, 2);
}

TEST_F(GameControllerTest, ReplayThroughTheLoadingScreenNamesTheControllersCurrentScene) {
    g_level.loadingScreen = true;
    Orvex_GameController& c = Open();
    // BuildLevel gives CurrentScene no value, so the test compares with whatever the controller
    // holds instead of a fixed scene.
    const Scenes current = c.CurrentScene;  // the controller goes with its scene
    c.LoadCurrentLevel();
    EXPECT_TRUE(ReachesStandIn("LoadingScreen"));
    EXPECT_EQ(GameManager::Instance()->NextSceneToLoad, current);
}

TEST_F(GameControllerTest, ReplayWithoutTheLoadingScreenReloadsTheOpenScene) {
    Orvex_GameController& c = Open();
    // A Ref turns empty when its object is destroyed, whereas c would dangle after the reload.
    const Ref<Orvex_GameController> first = &c;
    const int loadsBefore = world.SceneLoadCount();
    c.LoadCurrentLevel();
    // Waits for the load count, since the scene has the same name before and after. The two
    // seconds are an upper limit for the fade and the load.
    ASSERT_TRUE(harness.RunUntil([&] { return world.SceneLoadCount() == loadsBefore + 1; }, 2.0));
    EXPECT_EQ(world.ActiveScene(), kSceneName);
    EXPECT_FALSE(first);
    auto* again = world.FindObjectOfType<Orvex_GameController>();
    ASSERT_NE(again, nullptr);
    // The fresh controller must start unblocked, or a replayed level could not be left.
    EXPECT_FALSE(again->StartLoadNextScene);
}

TEST_F(GameControllerTest, LeavingWhilePausedRestoresNormalSpeedAndStopsTheControllersSequences) {
    Orvex_GameController& c = Open();
    c.PauseGame();
    // Waits far longer than the test runs, so a count of 0 later means it was stopped and not that
    // it finished. The lambda captures nothing; a captured value would be gone with the temporary
    // lambda while the coroutine still waits.
    c.StartCoroutine([]() -> Task { co_await WaitForSeconds(100.0f); }());
    ASSERT_EQ(c.RunningCoroutines(), 1u);
    c.LoadPreviousLevel();
    // Checked before another frame runs: leaving restores the speed within the call itself,
    // without waiting for the new scene.
    EXPECT_FLOAT_EQ(world.timeScale(), 1.0f);
    EXPECT_EQ(c.RunningCoroutines(), 0u);
    EXPECT_TRUE(ReachesStandIn("LevelSelection"));
}

// --- Records ---------------------------------------------------------------------------------

TEST(GameControllerRecords, PlayerNameComesFromItsObjectOrSaysNoneIsAssigned) {
    World world;
    Orvex::GameController::PlayerAttributes player;
    EXPECT_EQ(player.GetPlayerName(), "No Player Assigned !");
    GameObject* object = world.Create("Hero");
    player.PlayerObject = object;
    EXPECT_EQ(player.GetPlayerName(), "Hero");
    // PlayerObject is not cleared by hand. The reference notices that the object is gone, and the
    // name falls back to the same text as with no player at all.
    world.DestroyImmediate(object);
    EXPECT_EQ(player.GetPlayerName(), "No Player Assigned !");
}

TEST(GameControllerRecords, MarkerInfoIsShownWhenTheObjectiveHasNoMarker) {
    World world;
    Orvex::GameController::ObjectivesInfo objective;
    // The answer is the reverse of having a marker: true while ObjectiveMarker is empty, false
    // once it is set.
    EXPECT_TRUE(objective.ShowMarkerInfo());
    objective.ObjectiveMarker = world.Create("Marker");
    EXPECT_FALSE(objective.ShowMarkerInfo());
}

TEST(GameControllerRecords, LevelDataAccessorsReportItsNameAndSwitches) {
    Orvex::GameController::LevelData level;
    level.LevelName = "Harbour";
    level.EnableTimer = true;
    EXPECT_EQ(level.GetLevelName(), "Harbour");
    EXPECT_TRUE(level.IsTimerEnabled());
    // Checked before the two switches are set, which shows that they default to off and that
    // turning the timer on does not affect them.
    EXPECT_FALSE(level.IsSecondaryPlayersEnabled());
    EXPECT_FALSE(level.IsRewardsEnabled());
    level.EnableSecondaryPlayers = true;
    level.EnableRewards = true;
    EXPECT_TRUE(level.IsSecondaryPlayersEnabled());
    EXPECT_TRUE(level.IsRewardsEnabled());
    // Fixes the numeric values of the enumerators, so putting a new one in front of them fails
    // here.
    EXPECT_EQ(static_cast<int>(Orvex::GameController::CurrencyTypes::Coins), 0);
    EXPECT_EQ(static_cast<int>(Orvex::GameController::CurrencyTypes::Other), 1);
}

// --- The game's level scene ------------------------------------------------------------------

TEST_F(GameControllerTest, GameLevelSceneIsTheCardTableWithTheKitsPanels) {
    scenes::RegisterLevelGamePlay();
    GameManager::Instance()->CurrentLevel = 2;
    world.LoadSceneNow("GamePlay");
    harness.Step();
    auto* c = world.FindObjectOfType<Orvex_GameController>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Levels.size(), 10u);
    // The panel references are asserted before use, because a missing one would otherwise be
    // dereferenced in the lines that follow.
    ASSERT_TRUE(c->Interface.LevelBrief);
    EXPECT_TRUE(c->Interface.LevelBrief->ActiveInHierarchy());
    ASSERT_TRUE(c->Interface.PauseScreen);
    ASSERT_TRUE(c->Interface.SettingsScreen);
    EXPECT_FALSE(c->Interface.PauseScreen->ActiveSelf());
    EXPECT_FALSE(c->Interface.SettingsScreen->ActiveSelf());

    // Each click is followed by one frame before its effect is read. The brief goes first, and
    // then pause and settings are each opened and closed through their own buttons.
    harness.Click(*world.Find("StartButton"));
    harness.Step();
    EXPECT_FALSE(c->Interface.LevelBrief->ActiveSelf());

    harness.Click(*world.Find("PauseButton"));
    harness.Step();
    EXPECT_TRUE(c->Interface.PauseScreen->ActiveSelf());
    EXPECT_FLOAT_EQ(world.timeScale(), Orvex_GameController::kPausedTimeScale);
    harness.Click(*world.Find("ResumeButton"));
    harness.Step();
    EXPECT_FALSE(c->Interface.PauseScreen->ActiveSelf());
    EXPECT_FLOAT_EQ(world.timeScale(), 1.0f);

    harness.Click(*world.Find("SettingsButton"));
    harness.Step();
    EXPECT_TRUE(c->Interface.SettingsScreen->ActiveSelf());
    harness.Click(*world.Find("CloseButton"));
    harness.Step();
    EXPECT_FALSE(c->Interface.SettingsScreen->ActiveSelf());
    EXPECT_FLOAT_EQ(world.timeScale(), 1.0f);

    // The play area is the lobby's card table, and no Next Level is offered while it is played.
    EXPECT_NE(world.FindObjectOfType<setupTable>(), nullptr);
    ASSERT_TRUE(c->Interface.GameComplete);
    EXPECT_FALSE(c->Interface.GameComplete->ActiveInHierarchy());
    // Gives the table time to deal, which shows that normal speed is really back after the panels.
    harness.RunFor(8.0);
    EXPECT_TRUE(world.FindObjectOfType<setupTable>()->CardsDistributed);
    EXPECT_EQ(world.Find("Next"), nullptr);
    // Playing the table must not count a level; that is left to the controller's own Next.
    EXPECT_EQ(GameManager::Instance()->CurrentLevel, 2);
}

// A press of Back closes the panel that is open, and with none open it pauses. The three stretches
// below cover the brief, the pause screen opened and closed by two presses, and the settings
// screen.
TEST_F(GameControllerTest, BackKeyClosesTheLevelScreensPanelsAndOtherwisePauses) {
    scenes::RegisterLevelGamePlay();
    world.LoadSceneNow("GamePlay");
    harness.Step();
    auto* c = world.FindObjectOfType<Orvex_GameController>();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->Interface.LevelBrief->ActiveInHierarchy());
    harness.PressBack();
    EXPECT_FALSE(c->Interface.LevelBrief->ActiveSelf()) << "the briefing closes";
    EXPECT_FLOAT_EQ(world.timeScale(), 1.0f);

    harness.PressBack();
    EXPECT_TRUE(c->Interface.PauseScreen->ActiveSelf());
    EXPECT_FLOAT_EQ(world.timeScale(), Orvex_GameController::kPausedTimeScale);
    harness.PressBack();
    EXPECT_FALSE(c->Interface.PauseScreen->ActiveSelf());
    EXPECT_FLOAT_EQ(world.timeScale(), 1.0f);

    harness.Click(*world.Find("SettingsButton"));
    harness.Step();
    ASSERT_TRUE(c->Interface.SettingsScreen->ActiveSelf());
    // If this press closed the settings and also went on to pause, the PauseScreen check below
    // would find it open.
    harness.PressBack();
    EXPECT_FALSE(c->Interface.SettingsScreen->ActiveSelf());
    EXPECT_FALSE(c->Interface.PauseScreen->ActiveSelf()) << "one press closes one panel";
    EXPECT_FLOAT_EQ(world.timeScale(), 1.0f);
}

// Two panels lie on top of each other here, the rules over the pause menu. Back and the close
// button must each remove just the upper one, and time must stay at the paused scale until Resume
// is clicked.
TEST_F(GameControllerTest, TheLevelPauseMenuOpensHowToPlayAndTheBackKeyReturnsToThePauseMenu) {
    scenes::RegisterLevelGamePlay();
    world.LoadSceneNow("GamePlay");
    harness.Step();
    auto* c = world.FindObjectOfType<Orvex_GameController>();
    ASSERT_NE(c, nullptr);
    harness.Click(*world.Find("StartButton"));
    harness.Step();
    harness.Click(*world.Find("PauseButton"));
    harness.Step();
    GameObject* learn = world.Find("HowToPlayButton");
    ASSERT_NE(learn, nullptr) << "the pause menu offers How to play";
    ASSERT_TRUE(learn->ActiveInHierarchy());
    harness.Click(*learn);
    harness.Step();
    ASSERT_TRUE(c->Interface.RulesPanel);
    EXPECT_TRUE(c->Interface.RulesPanel->ActiveInHierarchy());
    auto* pager = world.FindObjectOfType<scenes::HowToPlay>(true);
    ASSERT_NE(pager, nullptr);
    // Its pages turn while the table is paused, and the table stays paused under it.
    harness.Click(*world.Find("NextPage"));
    harness.Step();
    // Pages count from 0, so one click on NextPage gives 1.
    EXPECT_EQ(pager->Page(), 1);
    EXPECT_FLOAT_EQ(world.timeScale(), Orvex_GameController::kPausedTimeScale);

    harness.PressBack();
    EXPECT_FALSE(c->Interface.RulesPanel->ActiveInHierarchy()) << "back closes How to play first";
    EXPECT_TRUE(c->Interface.PauseScreen->ActiveSelf()) << "and leaves the pause menu open";
    // The button object survives the closing of the rules, since only its panel's activity
    // changed, so the same pointer can be clicked again.
    harness.Click(*learn);
    harness.Step();
    harness.Click(*world.Find("CloseHowToPlay"));
    harness.Step();
    EXPECT_FALSE(c->Interface.RulesPanel->ActiveInHierarchy());
    EXPECT_TRUE(c->Interface.PauseScreen->ActiveSelf());

    // By the keyboard alone: the button is reached and pressed, the arrows turn the pages.
    platform::Button* button = learn->GetComponent<platform::Button>();
    // The limit of 30 presses keeps an unreachable button from looping for ever; the assertion
    // after the loop reports it.
    for (int i = 0; i < 30 && world.events().KeyFocus() != button; ++i) {
        harness.PressKey(platform::Key::Tab);
    }
    ASSERT_EQ(world.events().KeyFocus(), button);
    harness.PressEnter();
    harness.Step();
    ASSERT_TRUE(c->Interface.RulesPanel->ActiveInHierarchy());
    // Compared with the page shown on reopening, so the test does not depend on whether the panel
    // remembers its last page.
    const int page = pager->Page();
    harness.PressKey(platform::Key::Right);
    harness.Step();
    EXPECT_EQ(pager->Page(), page + 1) << "Right turns the page";
    harness.PressBack();
    EXPECT_FALSE(c->Interface.RulesPanel->ActiveInHierarchy());
    harness.Click(*world.Find("ResumeButton"));
    harness.Step();
    EXPECT_FLOAT_EQ(world.timeScale(), 1.0f);
}

TEST_F(GameControllerTest, GameLevelSceneLevelsButtonLeadsBackToLevelSelection) {
    scenes::RegisterLevelGamePlay();
    world.LoadSceneNow("GamePlay");
    harness.Step();
    harness.Click(*world.Find("StartButton"));
    harness.Step();
    harness.Click(*world.Find("PauseButton"));
    harness.Step();
    GameObject* levels = world.Find("LevelsButton");
    ASSERT_NE(levels, nullptr);
    harness.Click(*levels);
    EXPECT_TRUE(ReachesStandIn("LevelSelection"));
}
