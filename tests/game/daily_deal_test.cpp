/*
 * Plays the daily deal through the real menu and table scenes with no display, and checks its
 * cards, terms, statistics and menu texts. The fixture gives each test a fresh data folder and
 * process state with the easy level chosen, so a later Hard or easy shows whether the deal's level
 * or the lobby's is in force. DealOf fixes the date, opens the menu, taps the tile and hands back
 * the user's cards. The tests then compare deals, or let an AutoPlayer finish the match and read
 * the statistics. The date must be set before the menu loads, and a table to be continued must not
 * go through DealOf.
 */
#include "simulator/autoplay.hpp"
#include "adnetworks/panels.hpp"
#include "match/game_handler.hpp"
#include "match/match_keeper.hpp"
#include "menu/orvex_main_menu.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/device.hpp"
#include "platform/services/log.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/random.hpp"
#include "players/player_controller.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "profile/statistics.hpp"
#include "scenes/registry.hpp"
#include "state/daily_deal.hpp"
#include "state/match_save.hpp"
#include "state/game_manager.hpp"
#include "state/opponent_level.hpp"
#include "support/process_state.hpp"
#include "support/scratch_folder.hpp"
#include "table/setup_table.hpp"
#include "table/single_card_info.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::GameObject;
using platform::Harness;
using platform::World;

/// The daily deal from the main screen's tile to the result, in a data folder of its own.
class Daily : public ::testing::Test {
protected:
    void SetUp() override {
        m_scratch.emplace("daily");
        testsupport::FreshProcessState(m_scratch->path());
        // Accepting the consent dialog leaves this value at 1, so the tests start as a player who
        // has already answered it.
        platform::Prefs::SetInt("UserConsent", 1);
        platform::Prefs::SetInt("RemoveAds", 1);
        platform::Log::SetQuiet(true);
        OpponentLevel::Choose(GameDificulty::easy);
        SaveLoadManager::SaveGame();
        scenes::RegisterAll();
    }
    void TearDown() override {
        platform::Log::SetQuiet(false);
        // The armed deal, the quiet log and the date belong to the process and not to the fixture,
        // so they are put back here for the next test.
        DailyDeal::Disarm();
        platform::Device::SetToday({});
    }

    /// Opens the main menu on `date`, taps the daily deal and waits for the dealt table; returns
    /// the user's hand as card names.
    std::vector<std::string> DealOf(World& world, Harness& h, const std::string& date) {
        platform::Device::SetToday(date);
        MatchKeeper::Forget();  // the table left open before is no match to continue here
        // Each opening gets another seed: 1000 for the first, 1001 for the second, 1002 for the
        // third. Two openings on one date can then match only because the date decides the cards,
        // not because the generator stood at the same point.
        platform::Random::Seed(static_cast<std::uint64_t>(1000 + m_opened++));  // whatever came before
        world.LoadSceneNow("MainMenu");
        h.RunFor(1.0);
        GameObject* tile = world.Find("DailyDealButton");
        EXPECT_NE(tile, nullptr);
        // A gtest ASSERT returns without a value and cannot be used in a function that returns a
        // vector, so a missing tile is reported by EXPECT and an empty hand is returned.
        if (tile == nullptr) {
            return {};
        }
        h.Click(*tile);
        // The instance is tested for null first because the condition is already asked while the
        // menu may still be open and no table exists.
        EXPECT_TRUE(h.RunUntil([] { return setupTable::Instance() != nullptr && setupTable::Instance()->CardsDistributed; },
                               60.0));
        std::vector<std::string> cards;
        if (const auto* hand = world.FindObjectOfType<playerController>()) {
            for (const auto& c : hand->OwnCards) {
                if (const auto* info = c ? c->GetComponent<SingleCardInfo>() : nullptr) {
                    // A card becomes its two enum numbers, so type 2 with name 7 gives "2:7". The
                    // hand's order is kept, so comparing two deals compares the order too.
                    cards.push_back(std::to_string(static_cast<int>(info->Type)) + ":" +
                                    std::to_string(static_cast<int>(info->Name)));
                }
            }
        }
        return cards;
    }

    // Empty until SetUp, so the folder is made for each test; it outlives TearDown and goes with
    // the fixture.
    std::optional<testsupport::ScratchFolder> m_scratch;
    int m_opened = 0;
};

TEST_F(Daily, OneDealADayAtAFourSeatHardTableForNoEntry) {
    const int coins = SaveData::Instance()->UserCoins;
    std::vector<std::string> first;
    {
        // This world and its harness end with the block, before the second opening; only the cards
        // and the coin count are carried over.
        World world;
        Harness h(world);
        first = DealOf(world, h, "2027-01-04");
        const GameManager* gm = GameManager::Instance();
        EXPECT_EQ(setupTable::Instance()->playersAmount, DailyDeal::kSeats);
        EXPECT_EQ(OpponentLevel::Current(), GameDificulty::Hard);
        EXPECT_EQ(gm->EntryFee, 0);
        EXPECT_EQ(SaveData::Instance()->UserCoins, coins) << "no entry";
    }
    // Without this check, two openings that both failed to deal would compare equal as empty
    // hands.
    ASSERT_FALSE(first.empty());
    World again;
    Harness h(again);
    EXPECT_EQ(DealOf(again, h, "2027-01-04"), first) << "the same cards for everyone on that date";
    World next;
    Harness hn(next);
    EXPECT_NE(DealOf(next, hn, "2027-01-05"), first) << "another day, another deal";
}

TEST_F(Daily, TheResultCountsTheDayAndTheTileShowsTheBestPlaceAndTheDaysInARow) {
    World world;
    Harness h(world);
    ASSERT_FALSE(DealOf(world, h, "2027-01-04").empty());
    app::AutoPlayer player(3);
    h.SetSkipIdle(true);
    // The frame limit turns a match that never ends into a failed assertion below instead of a
    // hanging test. The handler is tested for null before it is asked.
    for (int frame = 0; frame < 400000 && !(GameHandler::Instance() && GameHandler::Instance()->MatchEnded()); ++frame) {
        player.BeforeFrame(world);
        h.Step();
    }
    h.SetSkipIdle(false);
    const GameHandler* handler = GameHandler::Instance();
    ASSERT_TRUE(handler != nullptr && handler->MatchEnded());
    Statistics::Reload();
    const Statistics& statistics = Statistics::Live();
    EXPECT_EQ(statistics.dailyPlayed, 1);
    EXPECT_EQ(statistics.dailyLast, "2027-01-04");
    EXPECT_EQ(statistics.dailyStreak, 1);
    // In a fresh folder this is the only daily deal finished, so the best place has to be this
    // match's own.
    EXPECT_EQ(statistics.dailyBest, handler->UserPlaceNumber());
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with these words.
    EXPECT_EQ(handler->ResultDetail->text.rfind("Daily deal", 0), 0u) << handler->ResultDetail->text;
    EXPECT_EQ(handler->DorrikAmount->text, "0") << "a table for no entry loses nothing";

    // Back in the menu the next day: the kept level is the lobby's again and the tile tells the record.
    platform::Device::SetToday("2027-01-05");
    world.LoadSceneNow("MainMenu");
    h.RunFor(1.0);
    EXPECT_EQ(OpponentLevel::Current(), GameDificulty::easy);
    const Orvex_MainMenu* menu = Orvex_MainMenu::Instance();
    ASSERT_NE(menu, nullptr);
    // The deal of the 4th still counts as a row of one on the 5th: the new day, not yet played,
    // neither adds to it nor breaks it.
    EXPECT_EQ(menu->DailyDealLine->text,
              "Best " + Statistics::Ordinal(statistics.dailyBest) + " \u00b7 1 day in a row");
}

TEST_F(Daily, AKilledDailyDealContinuedTheNextDayStillCountsAsThatDaysDeal) {
    {
        World world;
        Harness h(world);
        ASSERT_FALSE(DealOf(world, h, "2027-01-04").empty());
        // Played a few tricks in, then the game is gone without a word (as a killed process).
        app::AutoPlayer player(5);
        h.SetSkipIdle(true);
        for (int frame = 0; frame < 400000; ++frame) {
            // The kept match is read before every frame, so the loop stops as soon as a table past
            // its dealing with at least three tricks is on file. That table is what the second
            // half continues.
            const std::optional<MatchSave> kept = MatchSaveFile::Load();
            if (kept && !kept->dealing && kept->tricks >= 3) {
                break;
            }
            player.BeforeFrame(world);
            h.Step();
        }
        h.SetSkipIdle(false);
        // The match must still be open when the block ends and destroys the world, or there would
        // be nothing to continue.
        ASSERT_FALSE(GameHandler::Instance()->MatchEnded());
    }
    const std::optional<MatchSave> kept = MatchSaveFile::Load();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->daily, "2027-01-04") << "the kept table knows it is that day's deal";
    // A new start, the next day: nothing of the deal is armed until the kept table is continued.
    DailyDeal::Disarm();
    // With the level back at easy, the Hard expected after the tap on continue can come only from
    // continuing the kept table.
    OpponentLevel::Choose(GameDificulty::easy);
    platform::Device::SetToday("2027-01-05");

    World world;
    Harness h(world);
    // The menu is loaded directly here because DealOf calls MatchKeeper::Forget, which is meant to
    // drop the very table this test continues.
    world.LoadSceneNow("MainMenu");
    h.RunFor(1.0);
    GameObject* resume = world.Find("ContinueMatchButton");
    ASSERT_NE(resume, nullptr);
    const GameObject* offer = world.Find("MatchOfferText");
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->GetComponent<platform::Text>()->text.rfind("Your daily deal of 2027-01-04 was interrupted", 0), 0u)
        << offer->GetComponent<platform::Text>()->text;
    h.Click(*resume);
    ASSERT_TRUE(h.RunUntil([] { return setupTable::Instance() != nullptr && setupTable::Instance()->CardsDistributed; },
                           60.0));
    EXPECT_EQ(OpponentLevel::Current(), GameDificulty::Hard);
    app::AutoPlayer player(6);
    h.SetSkipIdle(true);
    for (int frame = 0; frame < 400000 && !GameHandler::Instance()->MatchEnded(); ++frame) {
        player.BeforeFrame(world);
        h.Step();
    }
    h.SetSkipIdle(false);
    const GameHandler* handler = GameHandler::Instance();
    ASSERT_TRUE(handler->MatchEnded());
    Statistics::Reload();
    const Statistics& statistics = Statistics::Live();
    EXPECT_EQ(statistics.dailyPlayed, 1) << "the continued match is the daily deal, not an ordinary match";
    // The match ends while the date is the 5th, yet it is booked on the 4th, the day stored with
    // the kept table.
    EXPECT_EQ(statistics.dailyLast, "2027-01-04");
    EXPECT_EQ(statistics.dailyStreak, 1);
    EXPECT_EQ(statistics.dailyBest, handler->UserPlaceNumber());
    EXPECT_EQ(handler->ResultDetail->text.rfind("Daily deal", 0), 0u) << handler->ResultDetail->text;

    // Back on the menu the kept level is the lobby's again, and today's deal is still to play.
    world.LoadSceneNow("MainMenu");
    h.RunFor(1.0);
    // Loading the menu has to disarm the deal; otherwise its Hard level would carry over into the
    // lobby's ordinary matches.
    EXPECT_FALSE(DailyDeal::Armed());
    EXPECT_EQ(OpponentLevel::Current(), GameDificulty::easy);
    EXPECT_EQ(Orvex_MainMenu::Instance()->DailyDealLine->text,
              "Best " + Statistics::Ordinal(statistics.dailyBest) + " \u00b7 1 day in a row");
}

}  // namespace
