// The match kept in its own file: written after the deal and every trick, gone when the match
// ends or is left, offered by the main menu after an interruption, given up or continued there.

#include "simulator/autoplay.hpp"
#include "levels/level_match.hpp"
#include "levelkit/orvex_game_controller.hpp"
#include "match/game_handler.hpp"
#include "match/last_trick.hpp"
#include "match/match_keeper.hpp"
#include "state/match_save.hpp"
#include "adnetworks/panels.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/log.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/random.hpp"
#include "platform/services/screen_fade.hpp"
#include "platform/services/storage.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"
#include "players/opponent_ai.hpp"
#include "players/player_controller.hpp"
#include "players/table_knowledge.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "profile/statistics.hpp"
#include "scenes/registry.hpp"
#include "state/game_manager.hpp"
#include "support/case_names.hpp"
#include "support/process_state.hpp"
#include "table/setup_table.hpp"
#include "table/single_card_info.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace platform;

namespace {

/// Reads the kept match back (it must verify) each time the table says it has written one.
struct KeptWatcher final : TableEvents {
    // One copy for each successful read, in the order written, so index 0 is the save made after
    // the deal and index i the one made after trick i.
    std::vector<MatchSave> kept;
    // Counts finished tricks, the last one included, although nothing is read back after that one.
    int tricks = 0;
    // Turns false at the first read that finds no valid save and stays so, which lets a test check
    // it once at the end of the match.
    bool allVerified = true;

    // The table holds this object's address from here until the destructor removes it. A copy
    // would not be registered itself, which is why copying is deleted.
    KeptWatcher() { setupTable::AddEventListener(this); }
    ~KeptWatcher() override { setupTable::RemoveEventListener(this); }
    KeptWatcher(const KeptWatcher&) = delete;
    KeptWatcher& operator=(const KeptWatcher&) = delete;

    void Read() {
        if (auto save = MatchSaveFile::Load()) {
            kept.push_back(*save);
        } else {
            allVerified = false;
        }
    }
    void OnDeal(const std::vector<std::vector<const SingleCardInfo*>>&) override { Read(); }
    void OnTrickEnd() override {
        ++tricks;
        // The count goes up before this check, so the last trick is counted but not read: the file
        // is already gone by then, and a read would clear allVerified. With 13 tricks there is 1
        // read after the deal and 12 after tricks, 13 in all, equal to the count.
        const GameHandler* handler = GameHandler::Instance();
        if (handler == nullptr || !handler->MatchEnded()) {
            Read();
        }
    }
};

// Each test gets its own data folder, profile and seed. The usual shape is one world that plays
// and is destroyed, then a second world on the same folder that opens the menu, so what passes
// between them goes through files and process-wide objects such as GameManager.
class KeptMatch : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }

    /// A fresh game on a data folder of its own (another one each time).
    void Fresh() {
        // Lets go of the earlier folder before another is made under the same name, since a test
        // may call Fresh a second time to compare two runs.
        m_scratch.reset();
        m_scratch.emplace("kept-match");
        m_dir = m_scratch->path();
        testsupport::FreshProcessState(m_dir);
        Prefs::SetInt("UserConsent", 1);  // consent was given at the first launch
        SaveLoadManager::SaveGame();
        // Done here and again in TearDown: this state is reached through static calls and outlives
        // a world, so a match armed by one test could otherwise be opened in the next.
        PendingMatch::Disarm();
        MatchKeeper::SetEnabled(true);
        // A fixed seed makes runs repeatable. The test that compares giving up with leaving
        // through Home relies on it to play the same match twice.
        Random::Seed(4242);
        scenes::RegisterAll();
        GameManager* gm = GameManager::Instance();
        gm->GameInitialized = true;
        gm->Gameplayers = GamePlayers::Four;
        // The coin checks follow from these two numbers: 2000 coins less the entry of 50 leave
        // 1950, and a result then adds 0, 300 or 600.
        gm->EntryFee = 50;
        gm->PrizeAmount = 300;
    }
    void TearDown() override {
        PendingMatch::Disarm();
    }

    /// What the data folder holds of the player: the profile's coins and matches, and the
    /// statistics.
    static std::string Player() {
        // Both stores are loaded again first, so the text tells what was saved and not what memory
        // still held. The coins and counters come first because a caller compares only that
        // beginning.
        SaveLoadManager::LoadGame();
        Statistics::Reload();
        const SaveData* p = SaveData::Instance();
        return std::to_string(p->UserCoins) + " coins, " + std::to_string(p->GamePlayed) + " played, " +
               std::to_string(p->gameWon) + " won, " + std::to_string(p->gameLoses) + " lost; " +
               Statistics::Live().ToJson();
    }

    [[nodiscard]] bool FileKept() const { return std::filesystem::exists(m_dir / MatchSaveFile::kFileName); }

    /// Plays the open table by touch until `done` holds (or the match ends).
    static bool PlayUntil(Harness& h, app::AutoPlayer& player, const std::function<bool()>& done) {
        // Switched on for this loop alone, and switched off again on both ways out, so that later
        // timed waits in the same test run normally.
        h.SetSkipIdle(true);
        // The bound makes a table that gets stuck fail the test instead of hanging it. Running out
        // of frames returns false, which callers assert on.
        for (int frame = 0; frame < 400000; ++frame) {
            // Asked before the frame is played, so a condition that already holds returns without
            // another step, and the table stands just as it was when the condition came true.
            if (done()) {
                h.SetSkipIdle(false);
                return true;
            }
            // The automatic player acts before the step, so its touch is part of the frame that
            // follows.
            player.BeforeFrame(h.world());
            h.Step();
        }
        h.SetSkipIdle(false);
        return false;
    }

    static bool Ended() {
        // With no table open there is no handler, and that counts as not ended.
        const GameHandler* handler = GameHandler::Instance();
        return handler != nullptr && handler->MatchEnded();
    }

    /// A match played `tricks` tricks in, then the game gone without a word (the world
    /// destroyed as a killed process leaves it): the kept match stays behind.
    void Interrupt(int tricks) {
        // Locals are destroyed in reverse order: the watcher unregisters first and the world goes
        // last. No call to leave the table is made, since leaving would give the match up and
        // remove the file.
        World world;
        Harness h(world);
        world.LoadSceneNow("GamePlay_");
        KeptWatcher watcher;  // told after the table's own keeper
        app::AutoPlayer player(11);
        // A failed assertion returns from this helper alone, so tests call it inside
        // ASSERT_NO_FATAL_FAILURE. Ended() is part of the condition to stop a match that is over
        // too early; the next line then tells the two cases apart.
        ASSERT_TRUE(PlayUntil(h, player, [&] { return watcher.tricks >= tricks || Ended(); }));
        ASSERT_FALSE(Ended());
        ASSERT_TRUE(FileKept());
    }

    static void Press(Harness& h, const std::string& name) {
        GameObject* button = h.world().Find(name);
        ASSERT_NE(button, nullptr) << "no active object named " << name << " in " << h.world().ActiveScene();
        h.Click(*button);
    }

    std::filesystem::path m_dir;
    std::optional<testsupport::ScratchFolder> m_scratch;
};

TEST_F(KeptMatch, IsWrittenAfterTheDealAndEveryTrickAndGoesWithTheResult) {
    World world;
    Harness h(world);
    world.LoadSceneNow("GamePlay_");
    KeptWatcher watcher;  // told after the table's own keeper
    // Taken before the entry is charged, which is why the 50 is subtracted again when the payout
    // is worked out at the end.
    const int coinsAtStart = SaveData::Instance()->UserCoins;
    app::AutoPlayer player(5);
    ASSERT_TRUE(PlayUntil(h, player, Ended));

    EXPECT_TRUE(watcher.allVerified);
    ASSERT_GE(watcher.kept.size(), 2u);
    EXPECT_TRUE(watcher.kept.front().opening) << "the first is kept right after the deal";
    // The deal adds one save and the last trick adds none, so the two numbers meet exactly. A save
    // missed or written twice would break the equality.
    EXPECT_EQ(static_cast<int>(watcher.kept.size()), watcher.tricks) << "the deal and every trick but the last";
    for (std::size_t i = 0; i < watcher.kept.size(); ++i) {
        const MatchSave& s = watcher.kept[i];
        // The save after the deal holds 0 finished tricks and each later one holds one more, so
        // the index doubles as the expected count.
        EXPECT_EQ(s.tricks, static_cast<int>(i));
        EXPECT_EQ(s.seats, 4);
        EXPECT_EQ(s.entryFee, 50);
        EXPECT_EQ(s.prize, 300);
        EXPECT_EQ(s.names.size(), 4u);
        EXPECT_TRUE(s.Table().has_value());
    }
    EXPECT_FALSE(FileKept()) << "an ended match leaves nothing to continue";
    // From 2000 coins the entry leaves 1950; ending with 2250 gives 300 here. The place reached is
    // not fixed by the test, so each possible payout is accepted, but a second entry or a doubled
    // payment would give another number.
    const int paid = SaveData::Instance()->UserCoins - (coinsAtStart - 50);
    EXPECT_TRUE(paid == 0 || paid == 300 || paid == 600) << paid;
}

struct LeaveCase {
    const char* name;
    bool restart;
};

// gtest finds this by argument-dependent lookup and prints the case's name in failures instead of
// its raw bytes.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

// The parameter interface is added beside the fixture because KeptMatch is already a Test, and
// TestWithParam would bring in a second Test base.
class LeavingTheTable : public KeptMatch, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTheTable, GivesTheKeptMatchUp) {
    World world;
    Harness h(world);
    world.LoadSceneNow("GamePlay_");
    app::AutoPlayer player(3);
    KeptWatcher watcher;
    ASSERT_TRUE(PlayUntil(h, player, [&] { return watcher.tricks >= 2; }));
    ASSERT_TRUE(FileKept());
    GameHandler* handler = GameHandler::Instance();
    ASSERT_NE(handler, nullptr);
    if (GetParam().restart) {
        handler->RestartGame("GamePlay_");
    } else {
        handler->GotoHomeScreen();
    }
    // Checked before another frame runs: the call that leaves the table must itself remove the
    // file, not the scene change that follows it.
    EXPECT_FALSE(FileKept()) << "the match is given up as the table is left";
    if (GetParam().restart) {
        // The new match is kept from its entry on, and with its cards from its own deal on.
        ASSERT_TRUE(h.RunUntil([&] { return FileKept(); }, 30.0));
        // The file first comes back while the cards are still being dealt, marked as dealing. It
        // is written again once they lie on the table, so it has to be loaded a second time below.
        EXPECT_TRUE(MatchSaveFile::Load()->dealing);
        ASSERT_TRUE(h.RunUntil([&] { return setupTable::Instance()->CardsDistributed; }, 30.0));
        const auto save = MatchSaveFile::Load();
        ASSERT_TRUE(save.has_value());
        EXPECT_TRUE(save->opening);
    } else {
        // Waits for the fade as well as the scene, so that the menu is fully open before the
        // absence of the offer is taken as proof.
        ASSERT_TRUE(h.RunUntil([&] { return world.ActiveScene() == "MainMenu" && !world.fade().Busy(); }, 10.0));
        EXPECT_EQ(world.Find("MatchOfferScreen"), nullptr) << "nothing is offered after leaving on purpose";
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTheTable,
                         ::testing::Values(LeaveCase{"Home", false}, LeaveCase{"Restart", true}),
                         casenames::ByName{});

TEST_F(KeptMatch, GivingUpFromTheMenuCountsAsLeavingThroughHome) {
    ASSERT_NO_FATAL_FAILURE(Interrupt(3));
    // Searching backwards from position 0 tests for a beginning only. The entry is paid and the
    // match counted as played when it starts, so an interrupted one shows 1950 coins and 1 played,
    // with neither a win nor a loss.
    EXPECT_EQ(Player().rfind("1950 coins, 1 played, 0 won, 0 lost", 0), 0u) << Player();
    std::string gaveUp;
    {
        // In a block of its own so that this world is gone before Fresh moves the process to
        // another data folder.
        World world;
        Harness h(world);
        world.LoadSceneNow("MainMenu");
        h.RunFor(1.0);
        GameObject* offer = world.Find("MatchOfferScreen");
        ASSERT_NE(offer, nullptr) << "the menu asks about the interrupted match";
        const auto* text = world.Find("MatchOfferText")->GetComponent<Text>();
        EXPECT_NE(text->text.find("table of 4"), std::string::npos) << text->text;
        ASSERT_NO_FATAL_FAILURE(Press(h, "GiveUpButton"));
        h.RunFor(0.5);
        EXPECT_FALSE(offer->ActiveSelf());
        EXPECT_FALSE(FileKept());
        // Taken before the menu is opened again and before Fresh replaces the folder, since it
        // reads whatever profile is on disk at that moment.
        gaveUp = Player();

        world.LoadSceneNow("MainMenu");
        h.RunFor(1.0);
        EXPECT_EQ(world.Find("MatchOfferScreen"), nullptr) << "a match given up is not offered again";
    }

    // The same match left through Home at the same trick, in a data folder of its own.
    Fresh();
    World world;
    Harness h(world);
    world.LoadSceneNow("GamePlay_");
    KeptWatcher watcher;
    // The player's seed and the count of three tricks must match those used by Interrupt(3).
    // Together with the seed set in Fresh they make this the same match, so the two texts can be
    // compared whole, statistics included.
    app::AutoPlayer player(11);
    ASSERT_TRUE(PlayUntil(h, player, [&] { return watcher.tricks >= 3; }));
    GameHandler::Instance()->GotoHomeScreen();
    ASSERT_TRUE(h.RunUntil([&] { return world.ActiveScene() == "MainMenu" && !world.fade().Busy(); }, 10.0));
    EXPECT_EQ(gaveUp, Player()) << "the entry stays paid, nothing is paid out or counted";
}

TEST_F(KeptMatch, TheBackKeyPutsTheQuestionAwayAndTheMatchStaysKept) {
    ASSERT_NO_FATAL_FAILURE(Interrupt(2));
    World world;
    Harness h(world);
    world.LoadSceneNow("MainMenu");
    h.RunFor(1.0);
    ASSERT_NE(world.Find("MatchOfferScreen"), nullptr);
    h.PressBack();
    h.RunFor(0.5);
    EXPECT_EQ(world.Find("MatchOfferScreen"), nullptr);
    EXPECT_EQ(world.Find("ExitScreen"), nullptr) << "the back key closed the question alone";
    // Putting the question away is not an answer to it: unlike GiveUpButton, it leaves the file in
    // place.
    EXPECT_TRUE(FileKept());
}

TEST_F(KeptMatch, ContinuingFromTheMenuOpensTheTableAsItStoodAndPaysTheResultOnce) {
    ASSERT_NO_FATAL_FAILURE(Interrupt(4));
    // A copy from before the match goes on. The file is rewritten as play continues, so the opened
    // table is compared with this one.
    const auto kept = MatchSaveFile::Load();
    ASSERT_TRUE(kept.has_value());
    SaveLoadManager::LoadGame();
    // The entry is already out of this number, so the payout at the end is the plain difference,
    // without the 50 that the uninterrupted match has to allow for.
    const int coins = SaveData::Instance()->UserCoins;
    EXPECT_EQ(coins, 2000 - 50);

    // Another table size chosen meanwhile does not matter: the match keeps its own.
    GameManager::Instance()->Gameplayers = GamePlayers::three;
    World world;
    Harness h(world);
    world.LoadSceneNow("MainMenu");
    h.RunFor(1.0);
    // Made before the button is pressed, so that messages logged on the way to the table are
    // caught.
    platform::LogCapture log;
    bool adShown = false;
    ASSERT_NO_FATAL_FAILURE(Press(h, "ContinueMatchButton"));
    ASSERT_TRUE(h.RunUntil([&] {
        // Remembered across the whole wait, because a panel could open and close again before the
        // table's scene is reached.
        adShown = adShown || platform::AdPanel::AnyOpen();
        return world.ActiveScene().rfind("GamePlay_", 0) == 0;
    }, 30.0));
    ASSERT_TRUE(h.RunUntil([] { return setupTable::Instance() != nullptr && setupTable::Instance()->CardsDistributed; }, 5.0));
    EXPECT_FALSE(adShown) << "a continued match opens without an advertisement before it";
    EXPECT_FALSE(log.Contains("Interstitial ad not ready")) << "nor asks for one";

    const setupTable* table = setupTable::Instance();
    ASSERT_EQ(table->playersAmount, kept->seats);
    for (int s = 0; s < kept->seats; ++s) {
        EXPECT_EQ(setupTable::HandSize(table->AllPayers[static_cast<std::size_t>(s)].get()),
                  static_cast<int>(kept->hands[static_cast<std::size_t>(s)].size()))
            << "seat " << s;
        // The seat played by the user has no such component, so names are compared for the
        // computer players' seats alone.
        if (const auto* ai = table->AllPayers[static_cast<std::size_t>(s)]->GetComponent<OpponentAI>()) {
            EXPECT_EQ(ai->Currentname, kept->names[static_cast<std::size_t>(s)]);
        }
    }
    EXPECT_EQ(table->PositionHolders.size(), kept->finished.size());
    EXPECT_EQ(table->FirstPile, kept->firstTrick);
    EXPECT_EQ(table->SkinIndex, kept->skin);
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance()->UserCoins, coins) << "no entry is charged again";
    // The match was counted when it was first entered. It must still be 1 here and again after the
    // result, or continuing would count as a new match.
    EXPECT_EQ(SaveData::Instance()->GamePlayed, 1);
    ASSERT_NE(TableKnowledge::Instance()->Record(), nullptr) << "the computer players know the table again";
    EXPECT_EQ(TableKnowledge::Instance()->Record()->State().Hand(0), kept->Table()->Hand(0));

    app::AutoPlayer player(9);
    ASSERT_TRUE(PlayUntil(h, player, Ended));
    EXPECT_FALSE(FileKept());
    SaveLoadManager::LoadGame();
    const int paid = SaveData::Instance()->UserCoins - coins;
    EXPECT_TRUE(paid == 0 || paid == 300 || paid == 600) << paid;
    EXPECT_EQ(SaveData::Instance()->GamePlayed, 1);
}

TEST_F(KeptMatch, AContinuedMatchShowsTheLastTrickWithWhoLaidItsHighestCardAndLeadsNext) {
    std::vector<LastTrick::Laid> before;
    {
        World world;
        Harness h(world);
        world.LoadSceneNow("GamePlay_");
        KeptWatcher watcher;
        app::AutoPlayer player(11);
        ASSERT_TRUE(PlayUntil(h, player, [&] { return watcher.tricks >= 3 || Ended(); }));
        ASSERT_FALSE(Ended());
        // Copied out because the view it comes from is destroyed with this world at the end of the
        // block.
        before = world.FindObjectOfType<LastTrick>()->Last();
    }
    ASSERT_FALSE(before.empty());
    const auto kept = MatchSaveFile::Load();
    ASSERT_TRUE(kept.has_value());

    World world;
    Harness h(world);
    world.LoadSceneNow("MainMenu");
    h.RunFor(1.0);
    ASSERT_NO_FATAL_FAILURE(Press(h, "ContinueMatchButton"));
    ASSERT_TRUE(h.RunUntil([&] { return world.ActiveScene().rfind("GamePlay_", 0) == 0 && !world.fade().Busy(); }, 30.0));
    ASSERT_TRUE(h.RunUntil([] { return setupTable::Instance() != nullptr && setupTable::Instance()->CardsDistributed; }, 5.0));
    h.Step();
    auto* view = world.FindObjectOfType<LastTrick>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Last().size(), before.size()) << "the trick played before the interruption";
    // Compared slot by slot: the order in which the cards were laid must survive too, not only
    // which cards they were.
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(view->Last()[i].seat, before[i].seat);
        EXPECT_EQ(view->Last()[i].card, before[i].card);
    }

    // A tap on the heap shows it, with the one who laid the highest card of the led suit marked
    // as the one who leads next.
    h.Click(*world.Find("PackedPile"));
    ASSERT_TRUE(view->Shown());
    const int highest = view->HighestSlot();
    ASSERT_GE(highest, 0);
    // Runs over every slot, those without a card included, so that exactly one mark is shown. With
    // the highest card in slot 2, only marks[2] may be active.
    for (std::size_t i = 0; i < LastTrick::kSlots; ++i) {
        EXPECT_EQ(view->marks[i]->ActiveSelf(), static_cast<int>(i) == highest) << "slot " << i;
    }
    // Slots follow the order of the laid cards, so the marked slot also indexes the remembered
    // trick and gives the seat that laid the card.
    const int leader = before[static_cast<std::size_t>(highest)].seat;
    const setupTable* table = setupTable::Instance();
    EXPECT_EQ(view->names[static_cast<std::size_t>(highest)]->text,
              GameHandler::SeatName(table->AllPayers[static_cast<std::size_t>(leader)].get()));
    // The one who laid the highest card may have finished with that very trick. Such a seat has no
    // card to lead with, so the next turn is compared only when the leader is still in play.
    if (std::find(kept->finished.begin(), kept->finished.end(), leader) == kept->finished.end()) {
        EXPECT_EQ(kept->toPlay, leader) << "the one marked leads the trick the match goes on with";
    }

    // A file of another trick is not taken for this one.
    std::string text = Storage::Read(LastTrick::kFileName).value_or("");
    // Only the trick number in the file is changed, for example from 3 to 4, so the rest stays
    // well formed and a refusal can come from the mismatch alone. Restoring must then also clear
    // the trick the view was showing.
    const std::string tricks = "\"tricks\":" + std::to_string(kept->tricks);
    ASSERT_NE(text.find(tricks), std::string::npos) << text;
    text.replace(text.find(tricks), tricks.size(), "\"tricks\":" + std::to_string(kept->tricks + 1));
    ASSERT_TRUE(Storage::WriteAtomic(LastTrick::kFileName, text));
    view->Restore(*kept);
    EXPECT_TRUE(view->Last().empty());
}

struct LadderCase {
    const char* name;
    bool survival;
};

void PrintTo(const LadderCase& c, std::ostream* os) { *os << c.name; }

class LevelTableMatch : public KeptMatch, public ::testing::WithParamInterface<LadderCase> {};

TEST_P(LevelTableMatch, IsContinuedAtTheLevelTableAndGoesWhenThatTableIsLeft) {
    const bool survival = GetParam().survival;
    GameManager* gm = GameManager::Instance();
    // Both cases are played in the same scene, so the mode set here, before it loads, is what
    // tells a level from a survival run.
    gm->CurrentGameMode = survival ? GameMode::SurvivalMode : GameMode::LevelMode;
    gm->CurrentLevel = 1;
    LevelMatch::Survival() = {3, 2};  // two matches survived, the third being played
    const std::string levelScene = SceneName(Scenes::GamePlay);
    {
        World world;
        Harness h(world);
        world.LoadSceneNow(levelScene);
        world.FindObjectOfType<Orvex_GameController>()->HideLevelBrief();
        KeptWatcher watcher;
        app::AutoPlayer player(7);
        ASSERT_TRUE(PlayUntil(h, player, [&] { return watcher.tricks >= 2 || Ended(); }));
        ASSERT_FALSE(Ended());
    }
    const auto kept = MatchSaveFile::Load();
    ASSERT_TRUE(kept.has_value());
    ASSERT_TRUE(kept->ladder.has_value()) << "kept with its level";
    // Survival keeps level 0 even though CurrentLevel is 1 here, while a level is kept as match 1
    // with none survived. The fields of the other kind are thus fixed values, not leftovers.
    EXPECT_EQ(kept->ladder->level, survival ? 0 : 1);
    EXPECT_EQ(kept->ladder->match, survival ? 3 : 1);
    EXPECT_EQ(kept->ladder->survived, survival ? 2 : 0);
    // The 50 set in Fresh still stands in the GameManager, but a level table charges no entry and
    // must not save that number.
    EXPECT_EQ(kept->entryFee, 0);

    // The next start knows nothing of the run; another mode and level chosen meanwhile do not
    // matter: the match goes back to its own.
    LevelMatch::Survival() = {};
    // Deliberately the opposite mode and another level, so the checks below can pass only if the
    // values are put back from the file.
    gm->CurrentGameMode = survival ? GameMode::LevelMode : GameMode::SurvivalMode;
    gm->CurrentLevel = 3;
    World world;
    Harness h(world);
    world.LoadSceneNow("MainMenu");
    h.RunFor(1.0);
    const std::string text = world.Find("MatchOfferText")->GetComponent<Text>()->text;
    EXPECT_NE(text.find(survival ? "survival run at table 3" : "level 1"), std::string::npos) << text;
    ASSERT_NO_FATAL_FAILURE(Press(h, "ContinueMatchButton"));
    ASSERT_TRUE(h.RunUntil([&] { return world.ActiveScene() == levelScene && !world.fade().Busy(); }, 30.0));
    EXPECT_EQ(gm->CurrentGameMode, survival ? GameMode::SurvivalMode : GameMode::LevelMode);
    // Each kind has its own state to restore: the run's match and survivals for survival, the
    // chosen level for a level.
    if (survival) {
        EXPECT_EQ(LevelMatch::Survival().match, 3) << "the run goes on from its third table";
        EXPECT_EQ(LevelMatch::Survival().survived, 2);
    } else {
        EXPECT_EQ(gm->CurrentLevel, 1);
    }
    ASSERT_TRUE(h.RunUntil([] { return setupTable::Instance() != nullptr && setupTable::Instance()->CardsDistributed; }, 5.0));
    // Asked again after the cards are out, since opening the table could still overwrite the mode
    // that was restored on the way there.
    EXPECT_EQ(gm->CurrentGameMode, survival ? GameMode::SurvivalMode : GameMode::LevelMode) << "and stays so";
    const setupTable* table = setupTable::Instance();
    for (int s = 0; s < kept->seats; ++s) {
        EXPECT_EQ(setupTable::HandSize(table->AllPayers[static_cast<std::size_t>(s)].get()),
                  static_cast<int>(kept->hands[static_cast<std::size_t>(s)].size()));
    }
    // Continuing does not use the file up: a second interruption must find the match again. It
    // goes only when the table is left, on the next line.
    EXPECT_TRUE(FileKept());
    world.FindObjectOfType<Orvex_GameController>()->LoadPreviousLevel();
    EXPECT_FALSE(FileKept()) << "leaving the level table gives its match up";
    // The run is static and Fresh does not reset it, so it is cleared here to keep it out of the
    // tests that follow.
    LevelMatch::Survival() = {};
}

INSTANTIATE_TEST_SUITE_P(Tables, LevelTableMatch,
                         ::testing::Values(LadderCase{"Level", false}, LadderCase{"Survival", true}),
                         casenames::ByName{});

TEST_F(KeptMatch, AMatchInterruptedWhileDealingIsDealtAfreshWithoutAnotherEntry) {
    {
        World world;
        Harness h(world);
        world.LoadSceneNow("GamePlay_");
        // One second is shorter than the deal. The check after it makes sure of that, or the test
        // would cover an ordinary interruption instead.
        h.RunFor(1.0);
        ASSERT_FALSE(setupTable::Instance()->CardsDistributed);
    }
    const auto kept = MatchSaveFile::Load();
    ASSERT_TRUE(kept.has_value());
    EXPECT_TRUE(kept->dealing);
    EXPECT_EQ(kept->seats, 4);
    SaveLoadManager::LoadGame();
    // The entry is taken before the deal is done, so it is already missing from the profile here,
    // and the new deal has to leave this number alone.
    EXPECT_EQ(SaveData::Instance()->UserCoins, 2000 - 50);

    World world;
    Harness h(world);
    world.LoadSceneNow("MainMenu");
    h.RunFor(1.0);
    const std::string text = world.Find("MatchOfferText")->GetComponent<Text>()->text;
    EXPECT_NE(text.find("before its deal"), std::string::npos) << text;
    ASSERT_NO_FATAL_FAILURE(Press(h, "ContinueMatchButton"));
    ASSERT_TRUE(h.RunUntil([&] { return world.ActiveScene().rfind("GamePlay_", 0) == 0; }, 30.0));
    // Allows 30 seconds where the other continued matches allow 5, because this table has no cards
    // to put back and deals from the start.
    ASSERT_TRUE(h.RunUntil([] { return setupTable::Instance() != nullptr && setupTable::Instance()->CardsDistributed; }, 30.0));
    EXPECT_EQ(setupTable::Instance()->playersAmount, 4);
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance()->UserCoins, 2000 - 50) << "no entry is charged again";
    EXPECT_EQ(SaveData::Instance()->GamePlayed, 1);
    const auto dealt = MatchSaveFile::Load();
    ASSERT_TRUE(dealt.has_value());
    EXPECT_TRUE(dealt->opening) << "kept with its cards once they are dealt";
}

TEST_F(KeptMatch, ADamagedKeptMatchIsNotOfferedAndGoes) {
    // The folder has to exist before the stream below can create a file in it.
    std::filesystem::create_directories(m_dir);
    // The text breaks off before its closing brace, so it begins like a kept match but cannot be
    // parsed. The unnamed stream is destroyed at the end of the statement, which writes and closes
    // the file before the menu looks for it.
    std::ofstream(m_dir / MatchSaveFile::kFileName) << "{\"kind\":\"dorrik-krosh match\",\"seats\":4";
    LogCapture log;
    World world;
    Harness h(world);
    world.LoadSceneNow("MainMenu");
    h.RunFor(1.0);
    EXPECT_EQ(world.Find("MatchOfferScreen"), nullptr);
    EXPECT_FALSE(FileKept());
    EXPECT_TRUE(log.Contains("the interrupted match is dropped"));
}

}  // namespace
