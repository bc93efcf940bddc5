/*
 * Checks the level selection screen by building a small scene in code, loading it into the
 * fixture's world and driving it with taps, direct calls and simulated time. A test first sets its
 * inputs: the shared scene description, the kit settings and the saved progress. Opening the scene
 * then consumes them, so a change made later does not reach the screen under test. Results are
 * read back from the component, the game manager, the highlight object and the scene that follows.
 * The two tests at the end load the game's own selection scene instead of the built one.
 */
#include "levelkit/orvex_level_selection.hpp"
#include "platform/services/audio.hpp"
#include "platform/services/log.hpp"
#include "platform/services/screen_fade.hpp"
#include "platform/widgets/ui.hpp"
#include "profile/save_data.hpp"
#include "scenes/scene_list.hpp"
#include "scenes/services.hpp"
#include "state/game_manager.hpp"
#include "shell/sound/orvex_sound_controller.hpp"

#include "levelkit/levelkit_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

/// How the test scene of the selection screen is put together.
struct SelectionScene {
    int buttons = 5;
    bool dynamicLabels = true;
    bool levelInfo = true;
    bool loadingScreen = false;
    int infoEntries = -1;  // -1: one entry per button
};

// Shared with BuildSelection, which is registered as a plain function and takes only the world, so
// its options have to travel through this variable. It is read when the scene loads: change it
// before Open.
SelectionScene g_scene;

constexpr const char* kSceneName = "LevelKitTest_Selection";

// Gives each level its own text, so a test can tell from the shown text which level was chosen.
std::string InfoFor(int level) { return "About level " + std::to_string(level); }

void BuildSelection(World& world) {
    scenes::AddServices(world);
    GameObject* panel = world.Create("LevelsPanel");
    // One button sits one level deeper, inside a row, to show that the whole tree is searched.
    GameObject* row = world.Create("Row", panel);
    // Every tile has its own size, 150 x 120 for tile 0 and 152 x 122 for tile 2, so a size
    // comparison also shows which tile was used.
    for (int i = 0; i < g_scene.buttons; ++i) {
        // The row was created before the tiles and is therefore the panel's first child. A
        // depth-first walk meets tile 1, then tile 0, then tile 2, which become levels 1, 2 and 3.
        GameObject* parent = i == 1 ? row : panel;
        GameObject* button = world.Create("Tile " + std::to_string(i), parent);
        button->sizeDelta = {150.0f + static_cast<float>(i), 120.0f + static_cast<float>(i)};
        button->AddComponent<Image>();
        button->AddComponent<Button>();
        world.Create("Label", button)->AddComponent<Text>()->text = "?";
    }
    // Starts with a size and position that no tile has, so tests can see whether placing it
    // changed them.
    GameObject* highlight = world.Create("Highlight");
    highlight->sizeDelta = {10.0f, 20.0f};
    highlight->anchoredPosition = {300.0f, 300.0f};
    GameObject* info = world.Create("InfoPanel");
    auto* infoText = world.Create("InfoText", info)->AddComponent<Text>();

    auto* selection = world.Create("Selection")->AddComponent<Orvex_LevelSelection>();
    selection->PreviousScene = Scenes::MainMenu;
    selection->NextScene = Scenes::GamePlay;
    selection->EnableLoadingScreen = g_scene.loadingScreen;
    selection->EnableLevelInfo = g_scene.levelInfo;
    selection->EnableDynamicLabels = g_scene.dynamicLabels;
    selection->LevelsPanel = panel;
    selection->HighlightState = highlight;
    selection->InfoPanel = info;
    selection->InfoText = infoText;
    // A count below the number of buttons leaves the last levels without a text. With 5 buttons
    // and 2 entries, levels 3 to 5 have none.
    const int entries = g_scene.infoEntries < 0 ? g_scene.buttons : g_scene.infoEntries;
    for (int level = 1; level <= entries; ++level) {
        selection->LevelInfo.push_back(InfoFor(level));
    }
}

class LevelSelectionTest : public levelkit_test::LevelKitFixture {
protected:
    // Resets the scene description before each test, so options set by one test do not leak into
    // the next. A test may then change it, or register another builder under the same name, before
    // it calls Open.
    void SetUp() override {
        LevelKitFixture::SetUp();
        g_scene = SelectionScene{};
        World::RegisterScene(kSceneName, BuildSelection);
    }

    /// Opens the test scene with the profile's `LevelUnlocked` and runs its start.
    Orvex_LevelSelection& Open(int levelUnlocked = 1) {
        // Progress is written before the load, and the step afterwards lets the component run its
        // start. The set-up results asserted by the tests exist only after that step.
        SaveData::Instance()->LevelUnlocked = levelUnlocked;
        world.LoadSceneNow(kSceneName);
        harness.Step();
        auto* selection = world.FindObjectOfType<Orvex_LevelSelection>();
        EXPECT_NE(selection, nullptr);
        return *selection;
    }

    static Text* LabelOf(const Button& button) { return button.gameObject().GetComponentInChildren<Text>(true); }
    // Looks the object up by name on each call, so it is found wherever it hangs: as a root at
    // first, under the chosen button later.
    GameObject& Highlight() const { return *world.Find("Highlight"); }
};

}  // namespace

TEST_F(LevelSelectionTest, DynamicLabelsNumberTheButtonsAndNameTheirObjectsInTreeOrder) {
    // The values are the number of playable levels, whether levels are locked, and the fade time.
    // Ten playable levels without locking leave all five labels enabled, which the loop below
    // relies on.
    UseSettings({10, false, 0.5f});
    Orvex_LevelSelection& s = Open();
    ASSERT_EQ(s.LevelButtons.size(), 5u);
    for (std::size_t i = 0; i < s.LevelButtons.size(); ++i) {
        const Button& button = *s.LevelButtons[i];
        const std::string number = std::to_string(i + 1);
        EXPECT_EQ(button.gameObject().name, number);
        ASSERT_NE(LabelOf(button), nullptr);
        EXPECT_EQ(LabelOf(button)->text, number);
        EXPECT_TRUE(LabelOf(button)->enabled());
    }
    // Tree order: the row is the panel's first child, so the tile inside it is level 1 and
    // the panel's first own tile is level 2.
    EXPECT_EQ(world.Find("Row")->Child(0)->name, "1");
    EXPECT_EQ(world.Find("LevelsPanel")->Child(1)->name, "2");
    EXPECT_EQ(s.LevelButtons[0]->gameObject().Parent(), world.Find("Row"));
}

TEST_F(LevelSelectionTest, WithoutDynamicLabelsEveryLabelIsDisabledAndKeepsItsText) {
    g_scene.dynamicLabels = false;
    UseSettings({10, false, 0.5f});
    Orvex_LevelSelection& s = Open();
    ASSERT_EQ(s.LevelButtons.size(), 5u);
    for (const auto& button : s.LevelButtons) {
        EXPECT_FALSE(LabelOf(*button)->enabled());
        // The builder's placeholder text is still there, so the numbering did not run.
        EXPECT_EQ(LabelOf(*button)->text, "?");
    }
}

TEST_F(LevelSelectionTest, SetUpReadsTheKitSettingsHidesTheHighlightUntilPlacedAndShowsTheInfoPanel) {
    UseSettings({7, false, 0.25f});
    Orvex_LevelSelection& s = Open();
    EXPECT_EQ(s.PlayableLevels, 7);
    EXPECT_FALSE(s.LockLevels);
    EXPECT_FLOAT_EQ(s.FadeDuration, 0.25f);
    EXPECT_EQ(s.CurrentScene, Scenes::LevelSelection);
    EXPECT_TRUE(world.Find("InfoPanel") != nullptr);
    EXPECT_TRUE(Highlight().ActiveSelf());
}

TEST_F(LevelSelectionTest, InfoPanelIsHiddenWhenLevelInfoIsOff) {
    g_scene.levelInfo = false;
    Open();
    GameObject* info = nullptr;
    // Walks the roots by name, which still yields the panel while it is inactive.
    for (GameObject* r : world.Roots()) {
        if (r->name == "InfoPanel") {
            info = r;
        }
    }
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->ActiveSelf());
}

TEST_F(LevelSelectionTest, LockingWithThreeUnlockedLocksTheRestAndChoosesLevelThree) {
    Orvex_LevelSelection& s = Open(3);
    ASSERT_EQ(s.LevelButtons.size(), 5u);
    EXPECT_TRUE(s.LevelButtons[0]->interactable);
    EXPECT_TRUE(s.LevelButtons[1]->interactable);
    // Three unlocked levels leave indexes 3 and 4, levels 4 and 5, closed. Index 2 is the chosen
    // level and is checked through the highlight below.
    for (std::size_t i : {3u, 4u}) {
        EXPECT_FALSE(s.LevelButtons[i]->interactable) << "button " << i;
        EXPECT_FALSE(LabelOf(*s.LevelButtons[i])->enabled()) << "button " << i;
    }
    EXPECT_EQ(GameManager::Instance()->CurrentLevel, 3);
    EXPECT_EQ(s.InfoText->text, InfoFor(3));
    // Highlighted: placed on button 3, centred on it and sized like it.
    GameObject& chosen = s.LevelButtons[2]->gameObject();
    EXPECT_TRUE(Highlight().ActiveSelf());
    EXPECT_EQ(Highlight().Parent(), &chosen);
    EXPECT_EQ(Highlight().anchoredPosition, (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(Highlight().sizeDelta, chosen.sizeDelta);
}

TEST_F(LevelSelectionTest, TapOnALockedLevelSaysWhyAndChangesNothing) {
    Orvex_LevelSelection& s = Open(3);
    // Capturing begins after Open, so messages from the set-up are not part of the counts.
    platform::LogCapture log;
    // The test scene stacks its buttons: the front-most, level 5, is locked.
    harness.Click(s.LevelButtons[4]->gameObject());
    EXPECT_EQ(log.Count("Note: Level 5 is locked: finish the levels before it first."), 1);
    EXPECT_EQ(GameManager::Instance()->CurrentLevel, 3);
    // Opening the button by hand, with progress still at 3, lets the same tap choose level 5. The
    // button's own state decides whether a tap is taken, and the count staying at 1 shows that the
    // note belongs to refused taps.
    s.LevelButtons[4]->interactable = true;
    harness.Click(s.LevelButtons[4]->gameObject());
    EXPECT_EQ(GameManager::Instance()->CurrentLevel, 5) << "a button that takes the tap gives no note";
    EXPECT_EQ(log.Count("Note: Level 5 is locked: finish the levels before it first."), 1);
}

// One row of the starting level table. The expected level is the smaller of unlocked and playable
// when locking is on, otherwise 1. It must lie between 1 and the number of buttons, because the
// test uses it as an index.
struct StartCase {
    bool lock;
    int unlocked;
    int playable;
    int buttons;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StartCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << (c.lock ? "locked" : "open") << ", " << c.unlocked << " unlocked, " << c.playable << " playable, "
        << c.buttons << " buttons: starts at " << c.expected;
}

// Adds only the parameter interface, since the fixture already brings the test base class;
// TestWithParam would bring in a second one.
class StartingLevelTest : public LevelSelectionTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartingLevelTest, StartsAtTheSmallerOfProgressAndPlayableWhenLockedElseAtOne) {
    const StartCase c = GetParam();
    g_scene.buttons = c.buttons;
    UseSettings({c.playable, c.lock, 0.5f});
    Orvex_LevelSelection& s = Open(c.unlocked);
    EXPECT_EQ(GameManager::Instance()->CurrentLevel, c.expected);
    GameObject& chosen = s.LevelButtons[static_cast<std::size_t>(c.expected - 1)]->gameObject();
    EXPECT_EQ(Highlight().Parent(), &chosen);
}

// With locking, 12 unlocked of 10 playable starts at 10 and 4 unlocked of 2 playable starts at 2.
// Without locking, even 12 unlocked starts at 1.
INSTANTIATE_TEST_SUITE_P(Cases, StartingLevelTest,
                         ::testing::Values(StartCase{true, 1, 10, 5, 1}, StartCase{true, 3, 10, 5, 3},
                                           StartCase{true, 12, 10, 10, 10}, StartCase{true, 4, 2, 5, 2},
                                           StartCase{false, 12, 10, 10, 1}, StartCase{false, 1, 3, 5, 1}),
                         [](const ::testing::TestParamInfo<StartCase>& param) {
                             // GoogleTest needs unique suffixes made of letters and digits, so the
                             // fields are joined without separators, as in
                             // LockedUnlocked3Playable10Buttons5.
                             const StartCase& c = param.param;
                             return std::string(c.lock ? "Locked" : "Open") + "Unlocked" + std::to_string(c.unlocked) +
                                    "Playable" + std::to_string(c.playable) + "Buttons" + std::to_string(c.buttons);
                         });

TEST_F(LevelSelectionTest, UnlockedTwelveOfTenLocksNothingWithinThePlayableLevels) {
    g_scene.buttons = 10;
    Orvex_LevelSelection& s = Open(12);
    // Stops before index 9, the chosen level, which the highlight check below covers.
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_TRUE(s.LevelButtons[i]->interactable) << "button " << i;
        EXPECT_TRUE(LabelOf(*s.LevelButtons[i])->enabled()) << "button " << i;
    }
    EXPECT_EQ(Highlight().Parent(), &s.LevelButtons[9]->gameObject());
}

// Here the playable count closes levels, not progress: with 3 playable, levels 4 and 5 are locked
// although locking is off. The highlight moves to the first button but stays 10 x 20, while the
// button's size, 151 x 121 for the tile in the row, goes into the two highlighter fields.
TEST_F(LevelSelectionTest, WithoutLockingLevelsBeyondPlayableAreLockedAndTheHighlightKeepsItsSize) {
    UseSettings({3, false, 0.5f});
    Orvex_LevelSelection& s = Open(1);
    for (std::size_t i : {0u, 1u, 2u}) {
        EXPECT_TRUE(s.LevelButtons[i]->interactable) << "button " << i;
    }
    for (std::size_t i : {3u, 4u}) {
        EXPECT_FALSE(s.LevelButtons[i]->interactable) << "button " << i;
        EXPECT_FALSE(LabelOf(*s.LevelButtons[i])->enabled()) << "button " << i;
    }
    EXPECT_EQ(GameManager::Instance()->CurrentLevel, 1);
    GameObject& first = s.LevelButtons[0]->gameObject();
    EXPECT_EQ(Highlight().Parent(), &first);
    EXPECT_EQ(Highlight().anchoredPosition, (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(Highlight().sizeDelta, (Vec2{10.0f, 20.0f}));
    EXPECT_FLOAT_EQ(s.HighlighterWidth, first.sizeDelta.x);
    EXPECT_FLOAT_EQ(s.HighlighterHeight, first.sizeDelta.y);
}

TEST_F(LevelSelectionTest, ClickingAnOpenLevelChoosesItWithTheClickCueAndLockedLevelsIgnoreClicks) {
    Orvex_LevelSelection& s = Open(3);
    ASSERT_TRUE(GameManager::Instance()->IsSFXControllerAvailable());
    const AudioSource& sfx = *Orvex_SoundController::Instance()->sfxAudioSource;
    // Counted from here, so that sounds played during the set-up do not matter.
    const int playsBefore = sfx.PlayCount();

    s.LevelButtons[1]->Click();
    EXPECT_EQ(GameManager::Instance()->CurrentLevel, 2);
    EXPECT_EQ(s.InfoText->text, InfoFor(2));
    EXPECT_EQ(Highlight().Parent(), &s.LevelButtons[1]->gameObject());
    EXPECT_EQ(sfx.PlayCount(), playsBefore + 1);
    ASSERT_TRUE(sfx.clip);
    EXPECT_EQ(sfx.clip->key, "button_click");

    // The pointer goes through the event system, which refuses a locked button.
    harness.Click(s.LevelButtons[4]->gameObject());
    harness.Step();
    EXPECT_EQ(GameManager::Instance()->CurrentLevel, 2);
}

TEST_F(LevelSelectionTest, MovingTheChoiceReopensThePreviouslyChosenButton) {
    Orvex_LevelSelection& s = Open(3);
    // Closes the chosen button by hand to make the reopening visible. Choosing level 3 again
    // leaves it closed; moving to level 1 opens it.
    s.LevelButtons[2]->interactable = false;  // the chosen button keeps whatever state it had
    s.SelectLevel(3);
    EXPECT_FALSE(s.LevelButtons[2]->interactable);
    s.SelectLevel(1);
    EXPECT_TRUE(s.LevelButtons[2]->interactable);
}

// A list of information texts shorter than the buttons (or a level outside the list) shows an
// empty text; the set-up, which selects every level once, must not read past the list.
TEST_F(LevelSelectionTest, MissingLevelInformationShowsAnEmptyText) {
    g_scene.infoEntries = 2;
    UseSettings({10, false, 0.5f});
    Orvex_LevelSelection& s = Open(1);
    ASSERT_EQ(s.LevelButtons.size(), 5u);
    EXPECT_EQ(s.InfoText->text, InfoFor(1));
    // Level 5 would need the fifth of two entries, so the text is cleared instead of keeping the
    // one for level 1. Level 0 below covers the other end of the range.
    s.LevelButtons[4]->Click();
    EXPECT_EQ(GameManager::Instance()->CurrentLevel, 5);
    EXPECT_EQ(s.InfoText->text, "");
    s.LevelButtons[1]->Click();
    EXPECT_EQ(s.InfoText->text, InfoFor(2));
    s.SelectLevel(0);
    EXPECT_EQ(s.InfoText->text, "");
}

TEST_F(LevelSelectionTest, NoLevelInformationAtAllLeavesTheTextEmpty) {
    g_scene.infoEntries = 0;
    Orvex_LevelSelection& s = Open(2);
    EXPECT_EQ(GameManager::Instance()->CurrentLevel, 2);
    EXPECT_EQ(s.InfoText->text, "");
}

TEST_F(LevelSelectionTest, NextTwiceStartsOneSceneChangeAndBackAfterNextDoesNothing) {
    Orvex_LevelSelection& s = Open();
    // Open has already loaded a scene, so the test compares with this count.
    const int loadsBefore = world.SceneLoadCount();
    s.NextButton();
    EXPECT_TRUE(s.StartLoadNextScene);
    EXPECT_EQ(GameManager::Instance()->SessionStartScene, Scenes::LevelSelection);
    // One press queues three fade steps. The second press and the back button must leave that
    // number unchanged, or another scene change would follow.
    EXPECT_EQ(world.fade().QueuedSteps(), 3u);
    s.NextButton();
    s.BackButton();
    EXPECT_EQ(world.fade().QueuedSteps(), 3u);

    ASSERT_TRUE(ReachesStandIn("GamePlay"));
    // Runs on after the arrival, so that a second scene change would have time to show in the load
    // count.
    harness.RunFor(1.0);
    EXPECT_EQ(world.SceneLoadCount(), loadsBefore + 1);
    EXPECT_EQ(world.Find("StandIn:MainMenu"), nullptr);
}

TEST_F(LevelSelectionTest, NextThroughTheLoadingScreenNamesThePlaySceneAsTheOneToFollow) {
    g_scene.loadingScreen = true;
    Orvex_LevelSelection& s = Open();
    s.NextButton();
    ASSERT_TRUE(ReachesStandIn("LoadingScreen"));
    // The loading screen opens first, and the game manager carries the scene that comes after it.
    EXPECT_EQ(GameManager::Instance()->NextSceneToLoad, Scenes::GamePlay);
}

TEST_F(LevelSelectionTest, BackCoversOverTheKitFadeTimeThenOpensThePreviousScene) {
    UseSettings({10, true, 0.4f});
    Orvex_LevelSelection& s = Open();
    const int loadsBefore = world.SceneLoadCount();
    s.BackButton();
    s.BackButton();
    s.NextButton();
    EXPECT_EQ(GameManager::Instance()->SessionStartScene, Scenes::GamePlay);  // untouched by back
    // 0.3 seconds is short of the 0.4 second fade, so the menu must not have opened yet.
    harness.RunFor(0.3);
    EXPECT_EQ(world.Find("StandIn:MainMenu"), nullptr);
    ASSERT_TRUE(ReachesStandIn("MainMenu", 1.0));
    harness.RunFor(1.0);
    EXPECT_EQ(world.SceneLoadCount(), loadsBefore + 1);
}

TEST_F(LevelSelectionTest, BackKeyLeavesAsTheBackButtonDoes) {
    Open();
    harness.PressBack();
    harness.PressBack();
    ASSERT_TRUE(ReachesStandIn("MainMenu", 2.0));
}

TEST_F(LevelSelectionTest, StartsTheMenuMusic) {
    Open();
    ASSERT_TRUE(GameManager::Instance()->IsSFXControllerAvailable());
    const AudioSource& music = *Orvex_SoundController::Instance()->bgAudioSource;
    EXPECT_TRUE(music.isPlaying());
    ASSERT_TRUE(music.clip);
    EXPECT_EQ(music.clip->key, "menu_loop");
}

TEST_F(LevelSelectionTest, WithoutTheSoundControllerButtonsGetNoCueAndNothingElseChanges) {
    // Registers a new builder under the same name, which has to happen before Open loads it. It
    // reuses the normal build, whose services include the sound controller, and then takes that
    // object out.
    World::RegisterScene(kSceneName, [](World& w) {
        BuildSelection(w);
        // Remove the sound controller before anything wakes.
        for (GameObject* r : w.Roots()) {
            if (r->GetComponent<Orvex_SoundController>() != nullptr) {
                w.DestroyImmediate(r);
            }
        }
    });
    Orvex_LevelSelection& s = Open(3);
    EXPECT_FALSE(GameManager::Instance()->IsSFXControllerAvailable());
    for (const auto& button : s.LevelButtons) {
        // The one listener left is the level choice, as the click below still selects level 1.
        EXPECT_EQ(button->ListenerCount(), 1u);
    }
    s.LevelButtons[0]->Click();
    EXPECT_EQ(GameManager::Instance()->CurrentLevel, 1);
    s.NextButton();
    EXPECT_TRUE(ReachesStandIn("GamePlay"));
}

// --- The game's level selection scene ------------------------------------------------------

TEST_F(LevelSelectionTest, GameSceneHasTenNumberedLevelsWithOnlyTheUnlockedOnesOpen) {
    scenes::RegisterLevelSelection();
    // Open is tied to the built scene's name, so progress, load and step are done by hand here, in
    // the same order.
    SaveData::Instance()->LevelUnlocked = 4;
    world.LoadSceneNow("LevelSelection");
    harness.Step();
    auto* s = world.FindObjectOfType<Orvex_LevelSelection>();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->LevelButtons.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        const Button& button = *s->LevelButtons[i];
        EXPECT_EQ(button.gameObject().name, std::to_string(i + 1));
        // With 4 unlocked, indexes 0 to 3 are open and levels 5 to 10 are closed with their labels
        // off. The text is compared for open levels only.
        EXPECT_EQ(button.interactable, i < 4) << "button " << i;
        EXPECT_EQ(LabelOf(button)->enabled(), i < 4) << "button " << i;
        if (i < 4) {
            EXPECT_EQ(LabelOf(button)->text, std::to_string(i + 1));
        }
    }
    EXPECT_EQ(GameManager::Instance()->CurrentLevel, 4);
    ASSERT_TRUE(s->InfoText);
    EXPECT_FALSE(s->InfoText->text.empty());
    EXPECT_EQ(s->LevelInfo.size(), 10u);
    ASSERT_NE(s->HighlightState.get(), nullptr);
    EXPECT_EQ(s->HighlightState->Parent(), &s->LevelButtons[3]->gameObject());

    GameObject* play = world.Find("NextButton");
    ASSERT_NE(play, nullptr);
    // Taps the scene's own button, so its connection to the component is checked along with the
    // scene change.
    harness.Click(*play);
    EXPECT_TRUE(ReachesStandIn("GamePlay"));
}

TEST_F(LevelSelectionTest, GameSceneBackButtonLeadsToTheMainMenu) {
    scenes::RegisterLevelSelection();
    world.LoadSceneNow("LevelSelection");
    harness.Step();
    GameObject* back = world.Find("BackButton");
    ASSERT_NE(back, nullptr);
    harness.Click(*back);
    EXPECT_TRUE(ReachesStandIn("MainMenu"));
}
