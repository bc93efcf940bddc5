/*
 * Checks that the opponent level picked in the table setup is written to the preference store,
 * survives a restart and is the level quick play sits down against. One test clicks through two
 * launches of the menu; the other writes raw values into the store and reads them back through the
 * level's own reader, where a value that is no level counts as easy.
 */
#include "menu_fixture.hpp"
#include "state/opponent_level.hpp"

#include "platform/widgets/ui.hpp"

namespace {

using menu_test::MenuScene;

class OpponentChoice : public MenuScene {};

TEST_F(OpponentChoice, TheTableSetupKeepsTheLevelAndQuickPlayTakesItToTheTable) {
    Open();
    GameManager* gm = GameManager::Instance();
    EXPECT_EQ(OpponentLevel::Current(), GameDificulty::easy) << "no choice yet: Easy";
    Click("ClassicTableButton");
    harness->RunFor(1.0);
    for (const auto& [button, level] : {std::pair{"OpponentsMEDIUM", GameDificulty::Medium},
                                        std::pair{"OpponentsHARD", GameDificulty::Hard}}) {
        Click(button);
        EXPECT_EQ(gm->gamemode, level) << button;
        EXPECT_EQ(platform::Prefs::GetInt(OpponentLevel::kPrefKey), static_cast<int>(level)) << button;
    }
    harness->Step(2);
    const auto* highlight = Obj("OpponentsHighlight");
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(highlight->anchoredPosition.x, Obj("OpponentsHARD")->anchoredPosition.x);

    // The next launch reads the kept choice; quick play sits down against it.
    world.reset();
    // Without dropping the manager's state, Hard could still be in memory from the first launch,
    // and the check after reopening would not prove that the store was read.
    GameManager::ResetForTests();
    platform::Prefs::Reload();
    world = std::make_unique<platform::World>();
    harness = std::make_unique<platform::Harness>(*world);
    Open();
    EXPECT_EQ(GameManager::Instance()->gamemode, GameDificulty::Hard);
    Click("QuickPlayButton");
    ASSERT_TRUE(harness->RunUntil([&] { return world->ActiveScene().rfind("GamePlay_", 0) == 0; }, 30.0));
    harness->Step(2);
    const auto* shown = Get<platform::Text>("Level");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, "HARD");
}

TEST_F(OpponentChoice, AKeptValueThatIsNoLevelPlaysEasy) {
    for (const int stored : {0, 4, -1, 1000}) {
        platform::Prefs::SetInt(OpponentLevel::kPrefKey, stored);
        EXPECT_EQ(OpponentLevel::Kept(), GameDificulty::easy) << stored;
    }
    platform::Prefs::SetInt(OpponentLevel::kPrefKey, static_cast<int>(GameDificulty::Medium));
    EXPECT_EQ(OpponentLevel::Kept(), GameDificulty::Medium);
}

}  // namespace
