#include "simulator/autoplay.hpp"
#include "levels/ladder.hpp"
#include "levels/level_match.hpp"
#include "levels/level_tile_look.hpp"
#include "levels/progress.hpp"
#include "levelkit/orvex_game_controller.hpp"
#include "match/game_handler.hpp"
#include "adnetworks/panels.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/random.hpp"
#include "platform/services/storage.hpp"
#include "platform/core/world.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "profile/statistics.hpp"
#include "scenes/registry.hpp"
#include "state/game_manager.hpp"
#include "support/process_state.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>
#include <optional>

namespace {

using platform::AdPanel;
using platform::GameObject;

/// The line over the result's buttons that says what Replay does ("(none)" when there is none).
std::string NoteOf(const LevelMatch& match) { return match.replayNote ? match.replayNote->text : "(none)"; }

/// The level mode and survival through the real scenes, with the profile and the preference
/// store in a data folder of the test's own.
class Levels : public testsupport::FreshTest {
protected:
    Levels() : FreshTest("levels") {}
    void SetUp() override {
        scenes::RegisterAll();
        LevelMatch::Survival() = {};
        GameManager::Instance()->InitializeGame();
    }
    void TearDown() override {
        LevelMatch::Survival() = {};
    }

    /// Closes a full-screen advertisement (one may follow a match) as soon as it can be closed,
    /// as a player would, and lets it leave the screen.
    static void CloseAdvertisements(platform::Harness& harness) {
        // The condition closes whatever panel is current at each check and holds once none is
        // open, so several panels in a row are handled too, and having no advertisement at all
        // also satisfies it.
        ASSERT_TRUE(harness.RunUntil([] {
            if (AdPanel* ad = AdPanel::Current()) {
                ad->Close();
            }
            return !AdPanel::AnyOpen();
        }, 30.0));
        harness.RunFor(1.0);
    }

    /// Opens the level scene as the level selection does, starts the match past its brief and
    /// lets the built-in player play it to the end; returns the recorded match.
    const LevelMatch& PlayToTheEnd(platform::World& world, platform::Harness& harness, std::uint64_t seed) {
        // A survival run keeps one world from match to match, so an advertisement from the last
        // match may still be on the screen here.
        CloseAdvertisements(harness);
        // One seed feeds both the game's random numbers and the built-in player, so both start
        // from a known point before the scene loads.
        platform::Random::Seed(seed);
        world.LoadSceneNow("GamePlay");
        harness.Step();
        world.FindObjectOfType<Orvex_GameController>()->HideLevelBrief();
        app::AutoPlayer player(seed);
        const LevelMatch* match = world.FindObjectOfType<LevelMatch>();
        // The player acts first and the frame then carries the action out. The cap of 400000
        // frames turns a stuck match into a failure that lists its waits, where an open loop would
        // hang.
        for (int frame = 0; frame < 400000 && !match->recorded; ++frame) {
            player.BeforeFrame(world);
            harness.Step();
        }
        // EXPECT is used because ASSERT compiles only in a function that returns void. A caller
        // that cannot go on without a result has to check recorded itself.
        EXPECT_TRUE(match->recorded) << "the level's match did not end; waiting: "
                                     << ::testing::PrintToString(world.DescribeWaits());
        return *match;
    }
};

TEST(LevelLadder, TablesGrowAndSharpenFromLevelToLevelEachWithItsOwnDeal) {
    EXPECT_EQ(levels::LevelAt(0), nullptr);
    EXPECT_EQ(levels::LevelAt(levels::kLevelCount + 1), nullptr);
    // The ladder the players are told of: three seats against Easy, then four against Medium,
    // four against Hard, five against Hard.
    struct Rung {
        int seats;
        GameDificulty opponents;
    };
    constexpr Rung kLadder[levels::kLevelCount] = {
        {3, GameDificulty::easy},   {3, GameDificulty::easy}, {3, GameDificulty::easy}, {4, GameDificulty::Medium},
        {4, GameDificulty::Medium}, {4, GameDificulty::Medium}, {4, GameDificulty::Hard}, {4, GameDificulty::Hard},
        {5, GameDificulty::Hard},   {5, GameDificulty::Hard}};
    std::vector<std::uint64_t> seeds;
    for (int level = 1; level <= levels::kLevelCount; ++level) {
        SCOPED_TRACE(level);
        const LevelTable* table = levels::LevelAt(level);
        ASSERT_NE(table, nullptr);
        const Rung& rung = kLadder[level - 1];
        EXPECT_EQ(SeatCount(table->seats), rung.seats);
        EXPECT_EQ(table->opponents, rung.opponents);
        EXPECT_NE(table->dealSeed, 0u);
        EXPECT_EQ(std::count(seeds.begin(), seeds.end(), table->dealSeed), 0);
        seeds.push_back(table->dealSeed);
    }
    // Survival starts at the easiest table and is harder every match (more seats or stronger
    // opponents) until the hardest, five seats against Hard, where it stays; its deals are fresh.
    const LevelTable first = levels::SurvivalAt(1);
    EXPECT_EQ(SeatCount(first.seats), 3);
    EXPECT_EQ(first.opponents, GameDificulty::easy);
    const LevelTable hardest = levels::SurvivalAt(100);
    EXPECT_EQ(SeatCount(hardest.seats), 5);
    EXPECT_EQ(hardest.opponents, GameDificulty::Hard);
    int match = 2;
    for (; !(levels::SurvivalAt(match - 1) == hardest); ++match) {
        ASSERT_LE(match, 10) << "survival never reaches the hardest table";
        const LevelTable now = levels::SurvivalAt(match);
        const LevelTable before = levels::SurvivalAt(match - 1);
        EXPECT_EQ(now.dealSeed, 0u);
        EXPECT_GE(SeatCount(now.seats), SeatCount(before.seats)) << "match " << match;
        EXPECT_GE(static_cast<int>(now.opponents), static_cast<int>(before.opponents)) << "match " << match;
        EXPECT_FALSE(now == before) << "match " << match << " is no harder than the one before";
    }
    EXPECT_EQ(match, 6) << "five steps from three seats against Easy to five against Hard";
    for (int later = match; later < match + 3; ++later) {
        EXPECT_TRUE(levels::SurvivalAt(later) == hardest) << "match " << later;
    }
}

TEST_F(Levels, AWinnerPlacePassesTheLevelAndOpensTheNextUnderTheDigest) {
    EXPECT_TRUE(levels::IsOpen(1));
    EXPECT_FALSE(levels::IsOpen(2));
    // A best place written into the preference store by hand for a level still locked.
    platform::Prefs::SetInt("LevelBestPlace5", 1);
    EXPECT_EQ(levels::BestPlace(5), 0) << "a locked level shows no place";
    EXPECT_FALSE(levels::RecordLevel(1, 0));
    EXPECT_FALSE(levels::IsOpen(2));
    EXPECT_TRUE(levels::RecordLevel(1, 2));
    EXPECT_EQ(levels::BestPlace(1), 2);
    EXPECT_TRUE(levels::RecordLevel(1, 1));
    EXPECT_TRUE(levels::RecordLevel(1, 2));
    EXPECT_EQ(levels::BestPlace(1), 1) << "the best place is kept";
    EXPECT_TRUE(levels::IsOpen(2));
    EXPECT_FALSE(levels::IsOpen(3));

    // The progress is in the save file and its digest verifies: a fresh load keeps it.
    SaveData::InstallDefault();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance()->LevelUnlocked, 2);
    EXPECT_TRUE(levels::IsOpen(2));

    // Raising it by hand in the file breaks the digest: the profile starts over.
    const std::string path = SaveLoadManager::GetFilePath();
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string from = "\"LevelUnlocked\": 2";
    ASSERT_NE(text.find(from), std::string::npos) << text;
    text.replace(text.find(from), from.size(), "\"LevelUnlocked\": 10");
    std::ofstream(path, std::ios::trunc) << text;
    SaveData::InstallDefault();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance()->LevelUnlocked, 1);
}

// The selection screen's tiles: open levels blue with no lock, locked ones grey under the lock,
// a passed level's best place under its number; the tiles follow what the screen tells them.
TEST_F(Levels, TheSelectionScreenShowsEachTilesLockAndBestPlace) {
    EXPECT_TRUE(levels::RecordLevel(1, 1));
    SaveLoadManager::SaveGame();
    platform::World world;
    platform::Harness harness(world);
    world.LoadSceneNow("LevelSelection");
    harness.RunFor(0.5);
    std::vector<levels::LevelTileLook*> looks;
    world.VisitDrawOrder([&looks](platform::GameObject& o) {
        if (auto* look = o.GetComponent<levels::LevelTileLook>()) {
            looks.push_back(look);
        }
    });
    ASSERT_EQ(looks.size(), 10u);
    int locked = 0;
    for (levels::LevelTileLook* look : looks) {
        SCOPED_TRACE("level " + std::to_string(look->level));
        const platform::Button* button = look->gameObject().GetComponent<platform::Button>();
        ASSERT_NE(button, nullptr);
        const bool open = button->interactable;
        EXPECT_EQ(look->lockIcon->shown(), !open);
        EXPECT_EQ(look->tile->sprite, open ? levels::LevelTileLook::kOpenSprite : levels::LevelTileLook::kLockedSprite);
        EXPECT_EQ(look->best->text, look->level == 1 ? "1st" : "");
        locked += open ? 0 : 1;
    }
    EXPECT_GT(locked, 0) << "no tile was locked: the locked look went untried";
    // Told of a change, a tile shows it at once.
    looks.back()->ShowLocked(false);
    EXPECT_FALSE(looks.back()->lockIcon->shown());
    EXPECT_EQ(looks.back()->tile->sprite, levels::LevelTileLook::kOpenSprite);
}

TEST_F(Levels, TheLevelsMatchIsTheRealTableAndNextLevelIsOfferedOnlyWhenOpen) {
    int passes = 0;
    int fails = 0;
    // Stops as soon as one pass and one fail have been seen. If seed 1 passes and seed 2 fails,
    // seeds 3 to 6 are not played.
    for (std::uint64_t seed = 1; seed <= 6 && (passes == 0 || fails == 0); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // A pass opens level 2 in the profile, so each seed starts from saved defaults. Otherwise
        // level 2 would still be open when a later seed fails, and the IsOpen check would break.
        SaveData::InstallDefault();
        SaveLoadManager::SaveGame();
        const int coins = SaveData::Instance()->UserCoins;
        GameManager* gm = GameManager::Instance();
        gm->CurrentGameMode = GameMode::LevelMode;
        // Next Level leaves this at 2 after a pass, so it is set again for each seed.
        gm->CurrentLevel = 1;
        gm->SessionStartScene = Scenes::LevelSelection;
        platform::World world;
        platform::Harness harness(world);
        harness.SetSkipIdle(true);
        const LevelMatch& match = PlayToTheEnd(world, harness, seed);
        EXPECT_EQ(gm->Gameplayers, GamePlayers::three);
        EXPECT_EQ(SaveData::Instance()->UserCoins, coins) << "a level costs and pays no coins";
        const bool winner = match.place == 1 || match.place == 2;
        EXPECT_EQ(match.passed, winner);
        EXPECT_EQ(levels::IsOpen(2), winner);
        EXPECT_EQ(match.nextButton->ActiveSelf(), winner);
        EXPECT_NE(match.verdict->text.find(winner ? "passed in" : "not passed"), std::string::npos)
            << match.verdict->text;
        (winner ? passes : fails) += 1;
        if (winner) {
            // Next Level leads to level 2.
            CloseAdvertisements(harness);
            const int loads = world.SceneLoadCount();
            harness.Click(*match.nextButton);
            ASSERT_TRUE(harness.RunUntil([&] { return world.SceneLoadCount() == loads + 1; }, 5.0));
            EXPECT_EQ(gm->CurrentLevel, 2);
        }
    }
    EXPECT_GT(passes, 0) << "no seed passed the level: the passing branch went untried";
    EXPECT_GT(fails, 0) << "no seed failed the level: the failing branch went untried";
}

TEST_F(Levels, SurvivalCountsTheMatchesUntilTheDorrikAndKeepsTheBest) {
    GameManager* gm = GameManager::Instance();
    gm->CurrentGameMode = GameMode::SurvivalMode;
    gm->SessionStartScene = Scenes::MainMenu;
    platform::World world;
    platform::Harness harness(world);
    harness.SetSkipIdle(true);
    // Runs until one of them has survived a match, so that counting is tried too.
    int best = 0;
    int longest = 0;
    std::uint64_t seed = 1;
    for (int run = 1; run <= 10 && longest == 0; ++run) {
        int survived = 0;
        for (int match = 1;; ++match) {
            SCOPED_TRACE("run " + std::to_string(run) + ", match " + std::to_string(match));
            ASSERT_LE(match, 30) << "the built-in player survived 30 matches";
            ASSERT_EQ(LevelMatch::Survival().match, match);
            const LevelTable table = levels::SurvivalAt(match);
            const LevelMatch& played = PlayToTheEnd(world, harness, ++seed);
            ASSERT_TRUE(played.recorded);
            EXPECT_EQ(gm->Gameplayers, table.seats);
            EXPECT_EQ(gm->gamemode, table.opponents);
            if (!played.userIsDorrik) {
                ++survived;
                EXPECT_TRUE(played.nextButton->ActiveSelf());
                EXPECT_EQ(LevelMatch::Survival().survived, survived);
                EXPECT_EQ(NoteOf(played),
                          "Next Table goes on with this run; Replay starts a new run at table 1.");
                continue;
            }
            best = std::max(best, survived);
            EXPECT_FALSE(played.nextButton->ActiveSelf());
            EXPECT_EQ(levels::SurvivalBest(), best) << "a shorter run never lowers the best";
            EXPECT_NE(played.verdict->text.find("Survived " + std::to_string(survived)), std::string::npos)
                << played.verdict->text;
            EXPECT_EQ(LevelMatch::Survival().match, 1) << "the next run starts afresh";
            EXPECT_EQ(NoteOf(played), "The run is over. Replay starts a new run at table 1.");
            break;
        }
        longest = std::max(longest, survived);
    }
    EXPECT_GT(longest, 0) << "no run survived a match: counting went untried";
    // The best is kept with the statistics, beside the save file and not in it.
    Statistics::Reload();
    EXPECT_EQ(Statistics::Live().SurvivalBest(), best);
    std::ifstream save(scratch() / "SaveFile.json");
    const std::string saved((std::istreambuf_iterator<char>(save)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved.find("urvival"), std::string::npos);
}

TEST_F(Levels, SurvivalsReplayAfterASurvivedMatchStartsANewRunAsItsNoteSays) {
    GameManager* gm = GameManager::Instance();
    gm->CurrentGameMode = GameMode::SurvivalMode;
    gm->SessionStartScene = Scenes::MainMenu;
    platform::World world;
    platform::Harness harness(world);
    harness.SetSkipIdle(true);
    const LevelMatch* survived = nullptr;
    for (std::uint64_t seed = 40; seed < 60 && survived == nullptr; ++seed) {
        LevelMatch::Survival() = {};
        const LevelMatch& played = PlayToTheEnd(world, harness, seed);
        if (played.recorded && !played.userIsDorrik) {
            survived = &played;
        }
    }
    ASSERT_NE(survived, nullptr) << "no seed survived the first table";
    ASSERT_EQ(LevelMatch::Survival().match, 2);
    EXPECT_NE(NoteOf(*survived).find("Replay starts a new run"), std::string::npos) << NoteOf(*survived);
    CloseAdvertisements(harness);
    GameObject* replay = world.Find("Replay");
    ASSERT_NE(replay, nullptr);
    const int loads = world.SceneLoadCount();
    harness.Click(*replay);
    ASSERT_TRUE(harness.RunUntil([&] { return world.SceneLoadCount() == loads + 1; }, 5.0));
    harness.Step();
    EXPECT_EQ(LevelMatch::Survival().match, 1) << "Replay is a new run, not the next table";
    EXPECT_EQ(LevelMatch::Survival().survived, 0);
    EXPECT_EQ(gm->Gameplayers, levels::SurvivalAt(1).seats);
}

}  // namespace
