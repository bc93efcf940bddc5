/*
 * Checks the main menu's coins, stakes, seats, profile figures and save handling against the
 * objects behind them. Most tests write a profile or set singletons first, call Open(), then click
 * by object name or call the menu directly, and compare the screen with SaveData, GameManager and
 * Statistics. Choosing a table, seats and stake fills GameManager, and the fade or the active
 * scene tells whether the match started. SetupProfileData() is the refresh that writes profile
 * values into the widgets and clears the fee and prize, so tests that change data after opening
 * call it before reading the result.
 */
#include "menu/menu_fixture.hpp"

#include "ads/admanager.hpp"
#include "platform/services/file_reader.hpp"
#include "platform/services/screen_fade.hpp"
#include "platform/widgets/toast.hpp"
#include "profile/statistics.hpp"

#include <cerrno>
#include <climits>

namespace menu_test {
namespace {

using Lobby = MenuScene;

// One starting balance with the offer it should show and the coins a watched video should add.
struct FreeCoinsCase {
    int coins;
    const char* shown;
    int credited;
};

// GoogleTest finds this function through the type's namespace and prints the coins in a failure
// instead of the raw bytes of the struct.
void PrintTo(const FreeCoinsCase& c, std::ostream* os) { *os << c.coins << " coins"; }

class FreeCoinsOffer : public MenuScene, public ::testing::WithParamInterface<FreeCoinsCase> {};

TEST_P(FreeCoinsOffer, AndRewardSwitchAtTwoThousand) {
    // Both sides of the limit are covered: 1999 is offered 2500 and ends at 4499, where the offer
    // drops to 500; 2000 is offered 500 and ends at 2500.
    const FreeCoinsCase c = GetParam();
    WriteProfile(c.coins);
    Open();
    EXPECT_EQ(Get<platform::Text>("Amount")->text, c.shown);

    // The watched video comes back through the ad facade with reward key 0.
    platform::Prefs::SetInt("RewardKey", 0);
    ASSERT_NE(admanager::Instance(), nullptr);
    admanager::Instance()->rewardOfRewardedVideo();
    // At INT_MAX any credit would overflow int, so the balance has to stay where it is although
    // the offer still reads 500.
    const int expected = c.coins == INT_MAX ? INT_MAX : c.coins + c.credited;
    // The sum is checked in memory, in the stored profile and on screen, as a reward that is shown
    // but not saved would be lost at the next start.
    EXPECT_EQ(SaveData::Instance()->UserCoins, expected);
    EXPECT_EQ(StoredProfile().UserCoins, expected);
    EXPECT_EQ(Get<platform::Text>("Coins")->text, std::to_string(expected));
    EXPECT_EQ(Get<platform::Text>("Amount")->text, expected >= 2000 ? "500" : "2500");
}

INSTANTIATE_TEST_SUITE_P(Lobby, FreeCoinsOffer,
                         ::testing::Values(FreeCoinsCase{1999, "2500", 2500}, FreeCoinsCase{2000, "500", 500},
                                           FreeCoinsCase{0, "2500", 2500}, FreeCoinsCase{INT_MAX, "500", 0}),
                         [](const ::testing::TestParamInfo<FreeCoinsCase>& p) {
                             // GoogleTest allows letters and digits in a parameter's name, so the
                             // number itself is used; the largest balance gets a word instead.
                             return p.param.coins == INT_MAX ? std::string("MostCoins")
                                                             : std::to_string(p.param.coins) + "Coins";
                         });

TEST_F(Lobby, FreeCoinsButtonAsksForARewardedVideoWithKeyZero) {
    Open();
    // A key other than 0 is stored first, so that finding 0 afterwards proves the click wrote it.
    platform::Prefs::SetInt("RewardKey", 1);
    platform::LogCapture log;
    Click("FreeCoinButton");
    EXPECT_EQ(platform::Prefs::GetInt("RewardKey"), 0);
    EXPECT_EQ(log.Count("Rewarded video is not ready at the moment! Please try again later!"), 1);
    // No video was ready, so the balance keeps the 2000 coins it started with.
    EXPECT_EQ(SaveData::Instance()->UserCoins, 2000);
}

TEST_F(Lobby, FeeEqualToTheBalanceStartsTheMatch) {
    // The balance equals the fee exactly: a comparison that asked for more coins than the fee
    // would refuse this match.
    WriteProfile(250);
    Open();
    Click("ClassicTableButton");
    harness->RunFor(0.6);
    EXPECT_EQ(Obj("PlayOfflineScreen")->anchoredPosition, (platform::Vec2{0, 0}));
    Click("Seats4");
    Click("Stake250");
    GameManager* gm = GameManager::Instance();
    EXPECT_EQ(gm->online, 0);
    EXPECT_EQ(gm->Gameplayers, GamePlayers::Four);
    EXPECT_EQ(gm->EntryFee, 250);
    // The prize is six times the fee here, 250 * 6 = 1500, as it is for quick play with 50 and
    // 300.
    EXPECT_EQ(gm->PrizeAmount, 1500);
    EXPECT_EQ(LastCue(), "coin");
    EXPECT_FALSE(Active("ErrorPanelForNoCoins"));
    EXPECT_EQ(SaveData::Instance()->UserCoins, 250) << "the table takes the fee, not the lobby";
    EXPECT_TRUE(harness->RunUntil([&] { return world->ActiveScene() == "LoadingScreen"; }, 5.0));
}

TEST_F(Lobby, FeeAboveTheBalanceOpensTheNoCoinsPanel) {
    // One coin short of the stake, the nearest balance that has to be refused.
    WriteProfile(249);
    Open();
    Click("RoyalTableButton");
    harness->RunFor(0.6);
    Click("Seats3");
    // The count is not assumed to start at zero, so one pulse is measured as a difference.
    const int vibrations = platform::Device::VibrationCount();
    platform::LogCapture log;
    Click("Stake250");
    GameManager* gm = GameManager::Instance();
    EXPECT_EQ(gm->online, 1);
    // The refused stake must not stay behind as the fee.
    EXPECT_EQ(gm->EntryFee, 0);
    EXPECT_EQ(log.Count("Error for no money"), 1);
    EXPECT_TRUE(Active("ErrorPanelForNoCoins"));
    EXPECT_EQ(LastCue(), "error_buzz");
    EXPECT_EQ(platform::Device::VibrationCount(), vibrations + 1);
    // An idle fade shows that no change of scene has begun.
    EXPECT_FALSE(world->fade().Busy());

    harness->RunFor(0.5);
    Click("NoCoinsOkButton");
    harness->RunFor(0.5);
    EXPECT_FALSE(Active("ErrorPanelForNoCoins"));
    EXPECT_EQ(world->ActiveScene(), "MainMenu");
}

TEST_F(Lobby, QuickPlayWithoutCoinsLeavesItsChoicesButDoesNotStart) {
    // Quick play costs 50, so 49 is just too little. Seats, mode and prize are set even so, while
    // the fee stays 0.
    WriteProfile(49);
    Open();
    Click("QuickPlayButton");
    GameManager* gm = GameManager::Instance();
    EXPECT_TRUE(Active("ErrorPanelForNoCoins"));
    EXPECT_EQ(gm->Gameplayers, GamePlayers::Four);
    EXPECT_EQ(gm->online, 1);
    EXPECT_EQ(gm->PrizeAmount, 300);
    EXPECT_EQ(gm->EntryFee, 0);
    // Long enough for a match started by mistake to leave the menu and be noticed.
    harness->RunFor(3.0);
    EXPECT_EQ(world->ActiveScene(), "MainMenu");
    // The refresh removes the prize of 300 left by the refused match.
    menu->SetupProfileData();
    EXPECT_EQ(gm->PrizeAmount, 0);
}

TEST_F(Lobby, QuickPlayWithCoinsGoesToTheLoadingScreen) {
    Open();
    Click("QuickPlayButton");
    GameManager* gm = GameManager::Instance();
    EXPECT_EQ(gm->EntryFee, 50);
    EXPECT_EQ(gm->PrizeAmount, 300);
    EXPECT_EQ(gm->Gameplayers, GamePlayers::Four);
    EXPECT_TRUE(harness->RunUntil([&] { return world->ActiveScene() == "LoadingScreen"; }, 5.0));
    // The manager is fetched again after the scene change to show that the prize is still there
    // for the table.
    EXPECT_EQ(GameManager::Instance()->PrizeAmount, 300);
}

TEST_F(Lobby, SeatValuesOutsideZeroToThreeChangeNothing) {
    Open();
    // The index counts from the smallest table: 0 stands for three seats, 3 for six.
    const GamePlayers expected[] = {GamePlayers::three, GamePlayers::Four, GamePlayers::Five, GamePlayers::six};
    for (int i = 0; i < 4; ++i) {
        menu->setPlayers(i);
        EXPECT_EQ(GameManager::Instance()->Gameplayers, expected[i]);
    }
    // The loop above ended with six seats; going back to four gives the bad values a known choice
    // to leave alone.
    menu->setPlayers(1);
    // -1 and 4 lie just outside the range, while INT_MIN and INT_MAX would show arithmetic done
    // before the range check.
    for (int bad : {-1, 4, 5, 100, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(bad);
        const int cues = CuesPlayed();
        menu->setPlayers(bad);
        EXPECT_EQ(GameManager::Instance()->Gameplayers, GamePlayers::Four);
        // A refused value still plays the click, once, so the button does not seem dead.
        EXPECT_EQ(CuesPlayed(), cues + 1);
        EXPECT_EQ(LastCue(), "button_click");
    }
}

TEST_F(Lobby, StakeBeforeAnySeatSaysToChooseThePlayersAndDoesNotStart) {
    Open();
    EXPECT_EQ(GameManager::Instance()->Gameplayers, GamePlayers::none);
    Click("ClassicTableButton");
    harness->RunFor(0.6);
    const int cues = CuesPlayed();
    const int vibrations = platform::Device::VibrationCount();
    Click("Stake50");
    // The fee is recorded although the match does not start; the missing seats are what stops it.
    EXPECT_EQ(GameManager::Instance()->EntryFee, 50);
    EXPECT_EQ(CuesPlayed(), cues + 2) << "currency cue, then error cue";
    EXPECT_EQ(LastCue(), "error_buzz");
    EXPECT_EQ(platform::Device::VibrationCount(), vibrations + 1);
    EXPECT_FALSE(Active("ErrorPanelForNoCoins"));
    EXPECT_FALSE(world->fade().Busy());
    // The table's screen stays open in its place, so the players can be chosen and the stake
    // clicked again.
    EXPECT_EQ(Obj("PlayOfflineScreen")->anchoredPosition, (platform::Vec2{0, 0}));
    ASSERT_NE(platform::Toast::Current(), nullptr);
    EXPECT_TRUE(platform::Toast::Current()->Showing());
    EXPECT_EQ(platform::Toast::Current()->Message(), Orvex_MainMenu::kChooseSeatsFirst);

    // With the players chosen the same stake starts the match.
    Click("Seats3");
    Click("Stake50");
    EXPECT_TRUE(world->fade().Busy());
}

TEST_F(Lobby, VibrationSwitchSilencesTheErrorPulse) {
    Open();
    // Switches vibration off: the error sound must still play while the pulse count stands still.
    menu->VibrationOnOff();
    const int vibrations = platform::Device::VibrationCount();
    menu->ErrorOccurSound();
    EXPECT_EQ(platform::Device::VibrationCount(), vibrations);
    EXPECT_EQ(LastCue(), "error_buzz");
}

// A tally of matches and wins with the win rate text it should give.
struct WinRateCase {
    int matches;
    int won;
    const char* text;
};

TEST_F(Lobby, ProfileShowsTheStatisticsCountAndWinRateRoundedAsTheStatisticsPanel) {
    Open();
    ASSERT_NE(Obj("StatisticsScreen"), nullptr);
    // The rate is rounded to the nearest whole percent: 1 of 3 is 33.3 and gives 33%, 2 of 3 is
    // 66.7 and gives 67%. No matches give a dash, whereas 0 wins in 8 give 0%.
    for (const WinRateCase c : {WinRateCase{0, 0, "-"}, WinRateCase{2, 1, "50%"}, WinRateCase{3, 1, "33%"},
                                WinRateCase{3, 2, "67%"}, WinRateCase{7, 7, "100%"}, WinRateCase{8, 0, "0%"}}) {
        SCOPED_TRACE(c.text);
        // The save file counts every table sat down at; the statistics the matches played to the end.
        SaveData::Instance()->GamePlayed = c.matches + 2;
        SaveData::Instance()->gameWon = c.won;
        // The reference changes the live tally itself. For 3 matches the save file now says 5, so
        // a "3" in PlayedBox can come from the statistics but not from the save file.
        Statistics::Tally& all = Statistics::Live().all;
        all = Statistics::Tally{c.matches, c.won, 0, 0};
        menu->SetupProfileData();
        const auto value = [this](const char* box) {
            return Obj(box)->FindChild("Value")->GetComponent<platform::Text>()->text;
        };
        EXPECT_EQ(value("WinRateBox"), c.text);
        EXPECT_EQ(value("PlayedBox"), std::to_string(c.matches));
        EXPECT_EQ(value("WonBox"), std::to_string(c.won));
        // The same numbers are then read from the statistics panel, and both panels are closed so
        // that the next case starts from the bare menu.
        Click("ProfileButton");
        harness->RunFor(0.6);
        Click("StatisticsButton");
        harness->RunFor(0.5);
        EXPECT_EQ(Get<platform::Text>("AllMATCHES")->text, std::to_string(c.matches));
        EXPECT_EQ(Get<platform::Text>("AllWIN RATE")->text, c.text);
        Click("CloseStatistics");
        Click("CloseProfile");
        harness->RunFor(0.6);
    }
}

TEST_F(Lobby, LevelAndItsBarFollowTheExperienceAndTheSavedLevelFollows) {
    WriteProfile(2000, 37, 5, "Mira");
    Statistics::Live().experiencePoints = 300;  // level 2 runs from 200 to 600 points
    Open();
    // 300 points are 100 into a level 400 wide, (300 - 200) / (600 - 200) = 0.25, and both bars
    // must agree.
    EXPECT_FLOAT_EQ(menu->OnScreenUserRankOnMainMenu->value(), 0.25f);
    EXPECT_FLOAT_EQ(menu->OnScreenUserRank->value(), 0.25f);
    EXPECT_EQ(menu->ProfileuserLevel->text, "2");
    EXPECT_EQ(menu->MainScreenUserLevel->text, "LV 2");
    EXPECT_EQ(menu->OnScreenUserNameInMainMenu->text, "Mira");
    // The saved level is derived from the experience and overwritten when the menu opens.
    EXPECT_EQ(SaveData::Instance()->Level, 2);

    // The lower end: no points mean level 1 with an empty bar, not level 0.
    Statistics::Live().experiencePoints = 0;
    menu->SetupProfileData();
    EXPECT_FLOAT_EQ(menu->OnScreenUserRank->value(), 0.0f);
    EXPECT_EQ(menu->ProfileuserLevel->text, "1");
    EXPECT_EQ(SaveData::Instance()->Level, 1);
    EXPECT_EQ(menu->MainScreenUserLevel->text, "LV 1") << "the top bar's badge is written with the profile, no frame later";
    // Confirms that the text checked through the menu's field is the same object as the badge
    // found by name.
    EXPECT_EQ(menu->MainScreenUserLevel.get(), Get<platform::Text>("LevelBadge"));
}

TEST_F(Lobby, AchievementNumbersAreGroupedByThousands) {
    WriteProfile(2500);
    Open();
    Click("AchievementsButton");
    harness->RunFor(0.7);
    // The pointer is kept for the whole test, so the later checks read the same text object as it
    // is rewritten.
    const platform::Text* coins = Obj("Achievement4")->FindChild("Progress")->GetComponent<platform::Text>();
    EXPECT_EQ(coins->text, "2,500 / 10,000");

    // The rows change when the profile is shown anew, not by reading it every frame.
    SaveData::Instance()->UserCoins = 12000;
    harness->RunFor(0.5);
    EXPECT_EQ(coins->text, "2,500 / 10,000") << "no frame reads the profile";
    menu->SetupProfileData();
    // 12,000 is past the goal of 10,000, so the row shows DONE instead of a count and the medal
    // its full colour.
    EXPECT_EQ(coins->text, "DONE");
    EXPECT_EQ(Obj("Achievement4")->FindChild("Medal")->GetComponent<platform::Image>()->color, platform::Color::White());
}

TEST_F(Lobby, ProfileRefreshClearsTheStake) {
    Open();
    // Values left from an earlier match; a refresh has to set both to zero, or the next table
    // would start with an old stake.
    GameManager::Instance()->EntryFee = 1000;
    GameManager::Instance()->PrizeAmount = 6000;
    menu->SetupProfileData();
    EXPECT_EQ(GameManager::Instance()->EntryFee, 0);
    EXPECT_EQ(GameManager::Instance()->PrizeAmount, 0);
}

TEST_F(Lobby, OpeningTheMenuClearsTheSeatChoice) {
    // Set before the menu opens, as if left from an earlier match, so that finding none afterwards
    // proves the menu cleared it.
    GameManager::Instance()->Gameplayers = GamePlayers::Five;
    Open();
    EXPECT_EQ(GameManager::Instance()->Gameplayers, GamePlayers::none);
    EXPECT_FALSE(GameManager::Instance()->FirstLaunch);
    EXPECT_EQ(menu->CurrentScene, Scenes::MainMenu);
}

TEST_F(Lobby, UnknownAvatarIndexShowsTheFirstPicture) {
    // The index is changed on the installed profile and saved before Open(), so it is there
    // however the menu gets its profile. It has no picture, and the first one stands in for it.
    SaveData* p = SaveData::InstallDefault();
    p->ProfileImageId = 42;
    SaveLoadManager::SaveGame();
    Open();
    EXPECT_EQ(menu->ProfilePicMainMenu->sprite, "avatars/avatar_0");
}

// A save file the system would not let the game read (a permission or an I/O error) was taken
// for a tampered one and replaced by a fresh profile. It is kept as it is: the menu says so,
// the game plays on a profile in memory and writes nothing over the file.
TEST_F(Lobby, SaveFileThatCannotBeReadIsKeptAndTheMenuSaysSo) {
    WriteProfile(4321, 9, 4, "Mira");
    // The file's whole content is kept for the comparison at the end, and the check below makes
    // sure it is not the empty fallback.
    const std::string kept = platform::Storage::Read(SaveLoadManager::kFileName).value_or("");
    ASSERT_FALSE(kept.empty());
    // Replaces the profile in memory, so that Mira's data remains just in the file.
    SaveData::InstallDefault();
    for (const int cause : {EACCES, EIO}) {
        SCOPED_TRACE(cause);
        SaveLoadManager::ResetForTests();  // as a new launch
        // The fault applies to paths ending in the save file's name; other files get nullopt,
        // which means no fault. The cause is captured by value, so the function keeps it after it
        // has been handed over.
        platform::FileReader::SetReadFault([cause](std::string_view path) -> std::optional<platform::ReadFailure> {
            return path.ends_with(SaveLoadManager::kFileName)
                       ? std::optional(platform::ReadFailure{platform::ReadError::System, cause})
                       : std::nullopt;
        });
        // The capture starts before the menu opens, so that messages written while the profile is
        // loaded are caught.
        platform::LogCapture log;
        Open();
        EXPECT_TRUE(SaveLoadManager::ProfileInMemoryOnly());
        ASSERT_NE(platform::Toast::Current(), nullptr);
        EXPECT_TRUE(platform::Toast::Current()->Showing());
        EXPECT_EQ(platform::Toast::Current()->Message(), SaveLoadManager::kInMemoryNote);
        // The unreadable file has to be reported exactly once, and no line may call it changed,
        // which is the message for a different case.
        int saying = 0;
        for (const platform::LogLine& line : log.Lines()) {
            saying += line.text.find("cannot be read") != std::string::npos ? 1 : 0;
            EXPECT_EQ(line.text.find("Changes Detected"), std::string::npos) << line.text;
        }
        EXPECT_EQ(saying, 1);
        // Changes the profile and asks for a save, the step that would overwrite the file if the
        // in-memory state were ignored.
        SaveData::Instance()->UserCoins += 100;
        SaveLoadManager::SaveGame();
        // The fault is lifted before the file is read back: a failed read would give the empty
        // fallback and say nothing about the content. It also must not last into later tests.
        platform::FileReader::SetReadFault({});
        EXPECT_EQ(platform::Storage::Read(SaveLoadManager::kFileName).value_or(""), kept);
    }
}

}  // namespace
}  // namespace menu_test
