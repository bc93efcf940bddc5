// A player's whole road through the game: splash, main menu, consent, quick play, the
// loading screen, a match played by touch, the result, home, and the profile after a restart.

#include "simulator/autoplay.hpp"
#include "match/game_handler.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/log.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/random.hpp"
#include "platform/services/screen_fade.hpp"
#include "platform/services/storage.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "scenes/registry.hpp"
#include "state/game_manager.hpp"
#include "support/process_state.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <optional>

using namespace platform;

namespace {

class GameFlow : public testsupport::FreshTest {
protected:
    GameFlow() : FreshTest("flow") {}
    void SetUp() override {
        Random::Seed(20261223);
        scenes::RegisterAll();
    }

    /// Presses the active button with that name; fails the test when there is none.
    static void Press(Harness& h, const std::string& name) {
        GameObject* button = h.world().Find(name);
        ASSERT_NE(button, nullptr) << "no active object named " << name << " in " << h.world().ActiveScene();
        ASSERT_NE(button->GetComponent<Button>(), nullptr) << name << " is not a button";
        h.Click(*button);
    }

    /// Closes a full-screen advertisement the way a player does, once its close button shows.
    static bool CloseAdIfShown(Harness& h) {
        for (GameObject* root : h.world().Roots()) {
            if (root->sortingOrder < 32000 || !root->ActiveInHierarchy()) {
                continue;
            }
            if (GameObject* close = root->FindChild("CloseButton"); close != nullptr && close->ActiveInHierarchy()) {
                h.Click(*close);
                return true;
            }
        }
        return false;
    }
};

TEST_F(GameFlow, FromTheSplashThroughAMatchAndBackWithTheProfileSaved) {
    World world;
    Harness h(world);
    world.LoadSceneNow("SplashScreen");
    ASSERT_TRUE(h.RunUntil([&] { return world.ActiveScene() == "MainMenu" && !world.fade().Busy(); }, 15.0));

    // The first launch asks for consent; accepting closes the dialog for good.
    h.RunFor(1.0);
    if (GameObject* accept = world.Find("AcceptButton")) {
        h.Click(*accept);
        h.RunFor(1.5);
    }
    EXPECT_EQ(Prefs::GetInt("UserConsent", 0), 1);
    const int coinsBefore = SaveData::Instance()->UserCoins;
    const int playedBefore = SaveData::Instance()->GamePlayed;

    ASSERT_NO_FATAL_FAILURE(Press(h, "QuickPlayButton"));
    ASSERT_TRUE(h.RunUntil([&] { return world.ActiveScene() == "LoadingScreen"; }, 5.0));
    ASSERT_TRUE(h.RunUntil([&] { return world.ActiveScene().rfind("GamePlay_", 0) == 0; }, 30.0));

    // The match, played by touch through the hit test.
    app::AutoPlayer player(7);
    h.SetSkipIdle(true);
    bool ended = false;
    for (int frame = 0; frame < 400000 && !ended; ++frame) {
        if (CloseAdIfShown(h)) {
            continue;
        }
        player.BeforeFrame(world);
        h.Step();
        GameHandler* handler = world.FindObjectOfType<GameHandler>();
        ended = handler != nullptr && handler->win;
    }
    ASSERT_TRUE(ended) << "the match did not end";
    EXPECT_GT(player.Presses(), 0);
    h.SetSkipIdle(false);
    h.RunFor(3.0);
    while (CloseAdIfShown(h)) {
        h.RunFor(0.5);
    }

    const int coinsAfterMatch = SaveData::Instance()->UserCoins;
    const int prize = coinsAfterMatch - (coinsBefore - 50);
    EXPECT_TRUE(prize == 0 || prize == 300 || prize == 600) << "coins " << coinsBefore << " -> " << coinsAfterMatch;
    EXPECT_EQ(SaveData::Instance()->GamePlayed, playedBefore + 1);

    // Home, back to the menu, which shows the profile.
    GameObject* panel = world.Find("GameCompletePanel");
    ASSERT_NE(panel, nullptr);
    GameObject* home = panel->FindChild("Home");
    ASSERT_NE(home, nullptr);
    h.Click(*home);
    ASSERT_TRUE(h.RunUntil([&] { return world.ActiveScene() == "MainMenu" && !world.fade().Busy(); }, 10.0));
    h.RunFor(1.0);
    EXPECT_EQ(world.Find("AcceptButton"), nullptr) << "consent is asked once";

    // A restart reads the same profile back from the file.
    const int wonAfterMatch = SaveData::Instance()->gameWon;
    SaveData::InstallDefault();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance()->UserCoins, coinsAfterMatch);
    EXPECT_EQ(SaveData::Instance()->GamePlayed, playedBefore + 1);
    EXPECT_EQ(SaveData::Instance()->gameWon, wonAfterMatch);
}

}  // namespace
