/*
 * Drives the main menu through its panels by clicks, typing and the back key, and checks what each
 * step leaves on screen, in the running game and in storage. Most tests open the menu on the
 * fixture's stepped clock, act, run the clock past an animation and then look. Interstitial
 * requests are counted by the log line that each one leaves, since no ad ever shows. Restarts are
 * played by rebuilding the world over the same stored data. Pure name rules are tested without a
 * scene at the end.
 */
#include "menu/menu_fixture.hpp"

#include "adnetworks/panels.hpp"
#include "ads/house_promotion.hpp"

#include "profile/player_name.hpp"
#include "platform/services/screen_fade.hpp"
#include "platform/widgets/toast.hpp"
#include "state/table_settings.hpp"
#include "support/case_names.hpp"

#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

namespace menu_test {
namespace {

class Panels : public MenuScene {
protected:
    /// A restart: a new process reads the stored switches afresh and opens the main menu.
    void Relaunch() {
        // The harness was built on a reference to the world, so it goes first. Preferences are
        // reloaded and the manager reset before the new menu opens, so the switches can come only
        // from the store. The profile in memory is not touched here: a test that wants it read
        // from the file again overwrites it first.
        harness.reset();
        world.reset();
        platform::Prefs::Reload();
        GameManager::ResetForTests();
        world = std::make_unique<platform::World>();
        harness = std::make_unique<platform::Harness>(*world);
        Open();
    }
};
using NamePanel = MenuScene;

// One sliding panel: the buttons that open and close it, its resting place outside the screen in
// canvas units, and how long the opening slide may take.
struct SlideCase {
    const char* panel;
    const char* openButton;
    const char* closeButton;
    platform::Vec2 closedAt;
    // The test waits this long plus 0.05 s, so a panel with 0.5 must stand in the centre after
    // 0.55 s.
    double openSeconds;
};

// Every panel starts and ends its round closed, so the next one opens over a clear menu. A panel
// left open would cover the buttons that the following case clicks.
TEST_F(Panels, SlidingPanelsOpenToTheCentreAndCloseOffScreen) {
    Open();
    for (const SlideCase c : {SlideCase{"ProfileDataScreen", "ProfileButton", "CloseProfile", {-1997, 0}, 0.5},
                              SlideCase{"GameSettingScreen", "GameSettingsButton", "CloseGameSettings", {1645, 0}, 0.6},
                              SlideCase{"AchiementsScreen", "AchievementsButton", "CloseAchievements", {0, -1445}, 0.2},
                              SlideCase{"InfoScreen", "InfoButton", "CloseInfo", {-2118, 0}, 0.4},
                              SlideCase{"PlayOfflineScreen", "ClassicTableButton", "ClosePlayOffline", {0, -1445}, 0.5}}) {
        SCOPED_TRACE(c.panel);
        EXPECT_EQ(Obj(c.panel)->anchoredPosition, c.closedAt);
        // Other cues may have played earlier, so the test looks for growth in the count and not
        // for a fixed number.
        const int cues = CuesPlayed();
        Click(c.openButton);
        EXPECT_GT(CuesPlayed(), cues);
        EXPECT_TRUE(Active("FadeScreen"));
        harness->RunFor(c.openSeconds + 0.05);
        EXPECT_EQ(Obj(c.panel)->anchoredPosition, (platform::Vec2{0, 0}));
        Click(c.closeButton);
        // The dimming goes with the click itself, while the panel still has its slide out ahead of
        // it.
        EXPECT_FALSE(Active("FadeScreen"));
        harness->RunFor(0.6);
        EXPECT_EQ(Obj(c.panel)->anchoredPosition, c.closedAt);
    }
    EXPECT_EQ(GameManager::Instance()->showadOnSetting, 2);
}

TEST_F(Panels, HiLoClosingsAskForAnInterstitialEverySecondTime) {
    Open();
    platform::LogCapture log;
    // Running totals after each closing, as the log is not cleared in between: the second and the
    // fourth closing ask, the first and the third add nothing.
    const int expected[] = {0, 1, 1, 2};
    for (int closing = 0; closing < 4; ++closing) {
        SCOPED_TRACE(closing);
        Click("HiLoButton");
        harness->RunFor(0.3);
        EXPECT_TRUE(Active("MiniGameScreen"));
        Click("CloseHiLo");
        harness->RunFor(0.3);
        // Checked 0.3 s after the click and again at 0.5 s, so the dialog has to go somewhere
        // between the two.
        EXPECT_TRUE(Active("MiniGameScreen")) << "the dialog stays while it closes";
        harness->RunFor(0.2);
        EXPECT_FALSE(Active("MiniGameScreen"));
        EXPECT_EQ(log.Count(kInterstitialNotReady), expected[closing]);
    }
    EXPECT_EQ(GameManager::Instance()->ShowAdOnHILO, 5);
}

TEST_F(Panels, BackKeyOpensTheExitScreenAndAsksForAnAdEveryFrameItIsHeld) {
    Open();
    EXPECT_FALSE(Active("ExitScreen"));
    platform::LogCapture log;
    harness->PressBack();
    EXPECT_TRUE(Active("ExitScreen"));
    EXPECT_EQ(log.Count(kInterstitialNotReady), 1);

    // Only the held state is set, without a new press, and the exit screen is already open. Three
    // frames add three requests to the one from the press, which makes 4; the step after the
    // release adds none.
    world->input().backHeld = true;
    harness->Step(3);
    world->input().backHeld = false;
    harness->Step();
    EXPECT_EQ(log.Count(kInterstitialNotReady), 4);

    Click("ExitNoButton");
    EXPECT_FALSE(Active("ExitScreen"));
    EXPECT_FALSE(platform::Device::QuitRequested());
    // A quick tap, down and up within one frame, is a frame of the key held.
    harness->TapBack();
    EXPECT_TRUE(Active("ExitScreen"));
    // The tap adds exactly one request to the 4 counted so far.
    EXPECT_EQ(log.Count(kInterstitialNotReady), 5);
    Click("ExitNoButton");
    harness->PressBack();
    Click("ExitYesButton");
    EXPECT_TRUE(platform::Device::QuitRequested());
    // The quit request is kept by the device and not by the scene, so it is cleared here and not
    // left set for a later check.
    platform::Device::ClearQuit();
}

TEST_F(Panels, BackKeyOnTheExitScreenClosesItAsNoDoes) {
    Open();
    platform::LogCapture log;
    for (const bool tap : {false, true}) {
        SCOPED_TRACE(tap ? "tapped" : "pressed");
        // Each round counts from zero: opening the exit screen accounts for one request, and the
        // closing press must leave the total at 1.
        log.Clear();
        harness->TapBack();
        ASSERT_TRUE(Active("ExitScreen"));
        ASSERT_EQ(log.Count(kInterstitialNotReady), 1);
        if (tap) {
            harness->TapBack();
        } else {
            harness->PressBack();
        }
        EXPECT_FALSE(Active("ExitScreen"));
        EXPECT_FALSE(platform::Device::QuitRequested());
        EXPECT_EQ(log.Count(kInterstitialNotReady), 1) << "no advertisement behind the answer";
        EXPECT_EQ(LastCue(), "button_click");
        // Further frames would show a press that was used to close the screen and then read a
        // second time as a press on the bare menu.
        harness->Step(2);
        EXPECT_FALSE(Active("ExitScreen")) << "the press that closed it does not open it again";
    }
}

// One panel for the back key to close. Opening is a function and not a button name because some
// panels are opened by a call on the menu, and the privacy page takes two clicks.
struct BackCase {
    const char* name;
    std::function<void()> open;
    const char* shown;  ///< what the panel's opening shows
    // Sliding panels count as closed once they have left the centre, the others once they are
    // inactive.
    std::function<bool()> closed;
};

TEST_F(Panels, BackKeyClosesTheTopMostPanelAndAsksForNothingElse) {
    const auto click = [this](const char* button) { return [this, button] { Click(button); }; };
    const auto gone = [this](const char* panel) { return [this, panel] { return !Active(panel); }; };
    // Any place other than the centre will do, so this does not depend on where each panel rests:
    // the info panel, for example, ends at (-2118, 0).
    const auto slidAway = [this](const char* panel) {
        return [this, panel] { return Obj(panel)->anchoredPosition != platform::Vec2{0, 0}; };
    };
    const std::vector<BackCase> cases = {
        {"profile", click("ProfileButton"), "FadeScreen", slidAway("ProfileDataScreen")},
        {"how to play", click("InfoButton"), "FadeScreen", slidAway("InfoScreen")},
        {"achievements", click("AchievementsButton"), "FadeScreen", slidAway("AchiementsScreen")},
        {"settings", click("GameSettingsButton"), "FadeScreen", slidAway("GameSettingScreen")},
        {"table setup", click("ClassicTableButton"), "FadeScreen", slidAway("PlayOfflineScreen")},
        {"more", click("MoreButton"), "SettingsScreen", gone("SettingsScreen")},
        {"coin store", click("CoinStoreButton"), "CoinStoreScreen", gone("CoinStoreScreen")},
        {"spin wheel", click("SpinButton"), "SpinnerFreeScreen", gone("SpinnerFreeScreen")},
        {"hi-lo", click("HiLoButton"), "MiniGameScreen", gone("MiniGameScreen")},
        {"rate us", [this] { menu->RateGame(); }, "RateUsMenu", gone("RateUsMenu")},
        {"no coins", [this] { menu->OpenErrorPanel(); }, "ErrorPanelForNoCoins", gone("ErrorPanelForNoCoins")},
        {"privacy page",
         [this] {
             Click("MoreButton");
             Click("PrivacyButton");
         },
         "GDPRScreen", gone("GDPRScreen")},
    };
    // A press over two frames, and a quick tap whose press and release arrive in one frame,
    // each on a fresh menu (closing Hi-Lo asks for an interstitial every second time).
    for (const bool tap : {false, true}) {
        // The fixture is rebuilt by hand within one test. SetUp has to follow the refresh, because
        // it stores the consent answer again; without it the menu would open with the privacy
        // dialog on top.
        if (tap) {
            TearDown();
            FreshAgain();
            SetUp();
        }
        Open();
        platform::LogCapture log;
        for (const BackCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (tap ? ", tapped" : ", pressed"));
            c.open();
            // Longer than the slowest opening slide in this list, so the back key meets a panel
            // that has come to rest.
            harness->RunFor(0.7);
            ASSERT_TRUE(Active(c.shown));
            if (tap) {
                harness->TapBack();
            } else {
                harness->PressBack();
            }
            harness->RunFor(0.7);
            EXPECT_TRUE(c.closed());
            // The press must be used up by the panel. If it also reached the menu, the exit screen
            // would open and ask for an ad.
            EXPECT_FALSE(Active("ExitScreen"));
            EXPECT_FALSE(Active("FadeScreen"));
            EXPECT_EQ(log.Count(kInterstitialNotReady), 0);
        }
    }
    // Accepting or declining is an answer, but leaving the page by the back key is not, so no key
    // may appear in the store.
    EXPECT_FALSE(platform::Prefs::HasKey("Privacy")) << "closing the privacy page answers nothing";
}

// Works down through three panels: the avatar and name panels each lie over the profile, and the
// profile lies over the menu. Each press takes away one layer, and whatever was picked or typed
// but not confirmed is dropped with it.
TEST_F(Panels, BackKeyClosesStackedPanelsOneAtATimeAndKeepsNothingUnsaved) {
    WriteProfile(2000, 0, 0, "Mira");
    Open();
    platform::LogCapture log;
    Click("ProfileButton");
    harness->RunFor(0.6);
    Click("ChangeAvatarButton");
    harness->RunFor(0.3);
    Click("Avatar5");
    harness->PressBack();
    harness->RunFor(0.5);
    EXPECT_FALSE(Active("AvatarChangeScreen"));
    EXPECT_EQ(Obj("ProfileDataScreen")->anchoredPosition, (platform::Vec2{0, 0})) << "only the top-most closes";
    EXPECT_EQ(SaveData::Instance()->ProfileImageId, 0);
    // Clicking an avatar shows it on the menu at once, so closing without saving has to put the
    // old picture back as well as leave the profile alone.
    EXPECT_EQ(menu->ProfilePicMainMenu->sprite, "avatars/avatar_0");

    Click("ChangeNameButton");
    Get<platform::InputField>("NameInput")->SetText("Otto");
    harness->PressBack();
    harness->RunFor(0.6);
    EXPECT_FALSE(Active("ChangeNamePanel"));
    EXPECT_EQ(SaveData::Instance()->userName, "Mira");

    // Held on: the press that closed the profile does not go on to the exit screen.
    world->input().backHeld = true;
    // The key is set by hand because the harness's press also releases it. The first of the five
    // frames sees it go down and closes the profile; the later ones see it merely held, which on
    // the bare menu would open the exit screen.
    world->input().backDown = true;
    harness->Step(5);
    EXPECT_NE(Obj("ProfileDataScreen")->anchoredPosition, (platform::Vec2{0, 0}));
    EXPECT_FALSE(Active("ExitScreen"));
    world->input().backHeld = false;
    harness->Step();
    EXPECT_EQ(log.Count(kInterstitialNotReady), 0);

    // With nothing open the back key is the exit screen's again.
    harness->PressBack();
    EXPECT_TRUE(Active("ExitScreen"));
    EXPECT_EQ(log.Count(kInterstitialNotReady), 1);
}

TEST_F(Panels, SoundSwitchTurnsAllChannelsOffAndOnAgain) {
    Open();
    Click("GameSettingsButton");
    harness->RunFor(0.7);
    Click("SoundSwitch");
    EXPECT_FALSE(GameManager::Instance()->SoundOn);
    // Switching off mutes through the volume, which goes from 1 to 0 and returns to 1 with the
    // second tap.
    EXPECT_FLOAT_EQ(Effects()->volume(), 0.0f);
    // The switch and its icon change with the tap itself, no frame later.
    EXPECT_EQ(Get<platform::Image>("SoundSwitch")->sprite, "ui/toggle_off");
    EXPECT_EQ(Get<platform::Image>("SoundIcon")->sprite, "icons/sound_off");
    Click("SoundSwitch");
    EXPECT_TRUE(GameManager::Instance()->SoundOn);
    EXPECT_FLOAT_EQ(Effects()->volume(), 1.0f);
    EXPECT_EQ(Get<platform::Image>("SoundSwitch")->sprite, "ui/toggle_on");
    Click("VibrationSwitch");
    EXPECT_FALSE(GameManager::Instance()->VibrationOn);
    EXPECT_EQ(Get<platform::Image>("VibrationSwitch")->sprite, "ui/toggle_off");

    // Nothing reads the setting frame by frame: a change made elsewhere shows when the profile
    // (with the settings) is shown anew.
    GameManager::Instance()->VibrationOn = true;
    harness->RunFor(0.5);
    EXPECT_EQ(Get<platform::Image>("VibrationSwitch")->sprite, "ui/toggle_off");
    // This call is what redraws the switches from the manager. Code that changes a setting
    // elsewhere has to call it, or the panel keeps the old picture.
    menu->SetupProfileData();
    EXPECT_EQ(Get<platform::Image>("VibrationSwitch")->sprite, "ui/toggle_on");
    EXPECT_EQ(Get<platform::Image>("VibrationIcon")->sprite, "icons/vibration_on");
}

// On a phone (a third of a point per canvas unit) the settings lie in two columns of rows a
// finger high: no two controls of the panel share an area. A bigger screen has the layout's rows.
TEST_F(Panels, SettingsOnAPhoneLieInTwoColumnsOfFingerSizedRows) {
    Open();
    // Remembered before the screen is changed, so the end of the test can tell whether the rows
    // return to the layout's own places.
    const platform::Vec2 laidOut = Obj("SoundSwitch")->anchoredPosition;
    world->SetCanvasSize({2220, 1080});
    // At a third of a point per unit, the 132 units demanded below come to 44 points on the glass.
    world->SetPointsPerUnit(1.0f / 3.0f);
    Click("GameSettingsButton");
    harness->RunFor(1.0);
    std::vector<platform::ControlArea> areas;
    for (const platform::ControlArea& area : world->events().Controls()) {
        // The menu behind the panel has controls of its own, which may well lie under these and
        // must not enter the comparison.
        if (area.object->IsChildOf(Obj("GameSettingScreen"))) {
            areas.push_back(area);
        }
    }
    ASSERT_GE(areas.size(), 12u) << "ten switches, the reset and the close button";
    for (std::size_t i = 0; i < areas.size(); ++i) {
        // The shorter side is the one that matters for a finger. The 0.01 forgives rounding in the
        // scaled sizes.
        EXPECT_GE(std::min(areas[i].size.x, areas[i].size.y), 132.0f - 0.01f) << areas[i].object->name;
        // The canvas is 2220 wide with its origin in the middle, so no control may reach further
        // than 1110 to either side.
        EXPECT_LE(std::abs(areas[i].centre.x) + areas[i].size.x * 0.5f, 1110.0f) << areas[i].object->name;
        for (std::size_t j = i + 1; j < areas.size(); ++j) {
            const platform::Vec2 gap = areas[i].centre - areas[j].centre;
            // Two areas are apart if their centres differ by at least half the sum of their sizes
            // on one axis. Two controls 140 high in the same column need centres 140 apart;
            // touching edges are allowed, less the 0.01 for rounding.
            const bool apart = std::abs(gap.x) >= (areas[i].size.x + areas[j].size.x) * 0.5f - 0.01f ||
                               std::abs(gap.y) >= (areas[i].size.y + areas[j].size.y) * 0.5f - 0.01f;
            EXPECT_TRUE(apart) << areas[i].object->name << " and " << areas[j].object->name;
        }
    }
    Click("VibrationCaption");
    EXPECT_FALSE(GameManager::Instance()->VibrationOn) << "a row still toggles its own switch";

    // The change of scale is taken up on the next frame, with the panel still open, so the layout
    // has to work in both directions and not only when the panel opens.
    world->SetPointsPerUnit(1.0f);
    harness->Step();
    EXPECT_EQ(Obj("SoundSwitch")->anchoredPosition, laidOut);
}

TEST_F(Panels, ASettingsLabelTogglesItsSwitch) {
    Open();
    Click("GameSettingsButton");
    harness->RunFor(0.7);
    Click("SoundCaption");
    EXPECT_FALSE(GameManager::Instance()->SoundOn);
    Click("LargeCardsCaption");
    EXPECT_TRUE(TableSettings::LargeCards());
    Click("LargeCardsIcon");
    EXPECT_FALSE(TableSettings::LargeCards());
    // Sound is still off from its one tap, and the two taps on the large cards row changed neither
    // it nor vibration.
    EXPECT_TRUE(!GameManager::Instance()->SoundOn && GameManager::Instance()->VibrationOn)
        << "each row toggles its own switch alone";
}

TEST_F(Panels, SwitchesSurviveARestartInThePreferenceStoreAlone) {
    Open();
    // Read after the menu has opened, so anything that opening writes is already in it and only
    // the switches could cause a difference.
    const auto saved = platform::Storage::Read(SaveLoadManager::kFileName);
    ASSERT_TRUE(saved.has_value());
    Click("GameSettingsButton");
    harness->RunFor(0.7);
    Click("SoundSwitch");
    Click("VibrationSwitch");
    EXPECT_EQ(platform::Storage::Read(SaveLoadManager::kFileName), saved) << "the save file is untouched";

    Relaunch();
    EXPECT_FALSE(GameManager::Instance()->SoundOn);
    EXPECT_FALSE(GameManager::Instance()->VibrationOn);
    EXPECT_FLOAT_EQ(Effects()->volume(), 0.0f);
    EXPECT_FLOAT_EQ(Orvex_SoundController::Instance()->bgAudioSource->volume(), 0.0f) << "the menu music stays quiet";
    EXPECT_EQ(Get<platform::Image>("SoundSwitch")->sprite, "ui/toggle_off");

    Click("GameSettingsButton");
    harness->RunFor(0.7);
    // The relaunch left the sound off, so a single tap turns it on. Vibration is not touched and
    // has to stay off, which shows that the two are stored apart.
    Click("SoundSwitch");
    Relaunch();
    EXPECT_TRUE(GameManager::Instance()->SoundOn);
    EXPECT_FALSE(GameManager::Instance()->VibrationOn);
    EXPECT_FLOAT_EQ(Effects()->volume(), 1.0f);
}

TEST_F(Panels, ResetNeedsTwoTapsAndLeavesTheDefaultProfile) {
    WriteProfile(5000, 12, 4, "Mira");
    Open();
    Click("GameSettingsButton");
    harness->RunFor(0.7);
    // The first tap must change nothing, so the coins are still 5000. Only the second one replaces
    // the profile, in the file and on the menu's coin label.
    Click("ResetButton");
    EXPECT_EQ(SaveData::Instance()->UserCoins, 5000);
    Click("ResetButton");
    const SaveData stored = StoredProfile();
    EXPECT_EQ(stored.UserCoins, 2000);
    EXPECT_EQ(stored.userName, "Guest");
    EXPECT_EQ(stored.GamePlayed, 0);
    EXPECT_EQ(menu->MainScreenUserCoins->text, "2000");
}

TEST_F(Panels, ResetWithoutAFileWritesTheDefaultProfile) {
    Open();
    // The file is removed after opening and the coins in memory are set to 7, so a reset that
    // merely kept the present profile, or that wrote only over an existing file, would be noticed.
    // Calling the reset directly passes over the two taps.
    platform::Storage::Delete(SaveLoadManager::kFileName);
    SaveData::Instance()->UserCoins = 7;
    menu->ResetGame();
    EXPECT_EQ(StoredProfile().UserCoins, 2000);
    EXPECT_EQ(SaveData::Instance()->UserCoins, 2000);
}

TEST_F(Panels, ConfirmedAvatarIsSavedAtOnceAndShownAfterARestart) {
    Open();
    Click("ProfileButton");
    harness->RunFor(0.6);
    Click("ChangeAvatarButton");
    harness->RunFor(0.3);
    Click("Avatar3");
    // Three states are told apart here: the picture on the menu changes with the click, while the
    // profile in memory and the file keep 0 until the save button is pressed.
    EXPECT_EQ(menu->ProfilePicMainMenu->sprite, "avatars/avatar_3");
    EXPECT_EQ(SaveData::Instance()->ProfileImageId, 0);
    EXPECT_EQ(StoredProfile().ProfileImageId, 0) << "a picture only looked at is no choice";
    Click("SaveAvatarButton");
    EXPECT_EQ(SaveData::Instance()->ProfileImageId, 3);
    EXPECT_EQ(StoredProfile().ProfileImageId, 3);
    harness->RunFor(0.5);
    EXPECT_FALSE(Active("AvatarChangeScreen"));

    menu->ChangeProfilePicture(8);
    menu->ChangeProfilePicture(-1);
    EXPECT_EQ(menu->profileid, 3) << "indexes outside the list are no choice";

    // A new start reads the file afresh: the avatar is the one confirmed.
    SaveData::InstallDefault();
    Relaunch();
    EXPECT_EQ(SaveData::Instance()->ProfileImageId, 3);
    EXPECT_EQ(menu->ProfilePicMainMenu->sprite, "avatars/avatar_3");
}

// The close buttons have to behave as the back key does: the previewed avatar is undone on the
// menu and the typed name is thrown away.
TEST_F(Panels, NameAndAvatarPanelsHaveACloseButtonThatKeepsWhatTheProfileHas) {
    WriteProfile(2000, 0, 0, "Mira");
    Open();
    Click("ProfileButton");
    harness->RunFor(0.6);
    Click("ChangeAvatarButton");
    harness->RunFor(0.5);
    Click("Avatar5");
    Click("CloseAvatar");
    harness->RunFor(0.5);
    EXPECT_FALSE(Active("AvatarChangeScreen"));
    EXPECT_EQ(SaveData::Instance()->ProfileImageId, 0);
    EXPECT_EQ(menu->ProfilePicMainMenu->sprite, "avatars/avatar_0");

    Click("ChangeNameButton");
    harness->RunFor(0.6);
    Get<platform::InputField>("NameInput")->SetText("Otto");
    Click("CloseName");
    harness->RunFor(0.6);
    EXPECT_FALSE(Active("ChangeNamePanel"));
    EXPECT_EQ(SaveData::Instance()->userName, "Mira");
}

TEST_F(Panels, DialogsCloseAfterTheirWait) {
    Open();
    menu->RateGame();
    harness->Step();
    Click("RateLaterButton");
    // The menu is still up 0.45 s after the click and gone at 0.55 s, which pins its wait to about
    // half a second. Changing that delay breaks this test from one side or the other.
    harness->RunFor(0.45);
    EXPECT_TRUE(Active("RateUsMenu"));
    harness->RunFor(0.1);
    EXPECT_FALSE(Active("RateUsMenu"));

    Click("CoinStoreButton");
    harness->RunFor(0.3);
    Click("CloseCoinStore");
    harness->RunFor(0.55);
    EXPECT_FALSE(Active("CoinStoreScreen"));
}

TEST_F(Panels, RateNowRecordsTheRatingAndOpensTheStorePage) {
    Open();
    menu->RateGame();
    harness->Step();
    Click("RateNowButton");
    EXPECT_TRUE(StoredProfile().DoneRating);
    // Exactly one page, so a single press must not open the store twice.
    ASSERT_EQ(platform::Device::OpenedURLs().size(), 1U);
    EXPECT_EQ(platform::Device::OpenedURLs().front(), Orvex_Settings::GetRateUsURL());
}

// In a browser there is no app store: rating and our other games open no store page, and
// the message says so instead of promising one.
TEST_F(Panels, WithoutAnAppStoreNoStorePageOpensAndTheMessageSaysSo) {
    // This belongs to the device and not to the scene. It is set before the menu opens and put
    // back at the end, so that other tests find a store again.
    platform::Device::SetHasAppStore(false);
    Open();
    menu->RateGame();
    harness->Step();
    Click("RateNowButton");
    EXPECT_TRUE(StoredProfile().DoneRating);
    ASSERT_NE(platform::Toast::Current(), nullptr);
    EXPECT_EQ(platform::Toast::Current()->Message(), "Thank you! There is no store page to open on this device.");
    menu->OpenMoreGames();
    ASSERT_NE(platform::Toast::Current(), nullptr);
    EXPECT_NE(platform::Toast::Current()->Message().find("no store page"), std::string::npos)
        << platform::Toast::Current()->Message();
    EXPECT_TRUE(platform::Device::OpenedURLs().empty());
    platform::Device::SetHasAppStore(true);
}

/// Whether two objects' rectangles on the canvas overlap.
bool Overlap(const platform::GameObject& a, const platform::GameObject& b) {
    const platform::Vec2 d = a.Position() - b.Position();
    // Centres must be closer than half the summed sizes on both axes; doubling the distance avoids
    // the halving. With widths 100 and 60, centres 79 apart overlap (158 < 160) and centres 80
    // apart only touch, which does not count. Scale is left out, so this holds for objects drawn
    // at their plain size.
    return std::abs(d.x) * 2.0f < a.sizeDelta.x + b.sizeDelta.x && std::abs(d.y) * 2.0f < a.sizeDelta.y + b.sizeDelta.y;
}

TEST_F(Panels, NotesNeverCoverTheButtonsTheyAreAbout) {
    Open();
    Click("MoreButton");
    Click("PrivacyButton");
    harness->RunFor(0.7);
    Click("PrivacyPolicyButton");
    ASSERT_TRUE(Active("Toast"));
    for (const char* button : {"PrivacyPolicyButton", "AcceptButton", "DeclineButton"}) {
        EXPECT_FALSE(Overlap(*Obj("Toast"), *Obj(button))) << button;
    }
    // The dialog has to be gone before the second half, or it would still lie over the rating
    // buttons.
    Click("DeclineButton");
    harness->RunFor(0.7);

    menu->RateGame();
    harness->Step();
    Click("RateNowButton");
    ASSERT_TRUE(Active("Toast"));
    for (const char* button : {"RateNowButton", "RateLaterButton"}) {
        EXPECT_FALSE(Overlap(*Obj("Toast"), *Obj(button))) << button;
    }
}

TEST_F(Panels, TheProfileSaysWhatItCountsInsideItsFrameAndOverNothingElse) {
    Open();
    Click("ProfileButton");
    harness->RunFor(0.7);
    const platform::GameObject* panel = Obj("ProfileDataScreen");
    const platform::GameObject* hint = Obj("ProgressHint");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(hint, nullptr);
    // The panel's gold frame takes about 40 units of each edge.
    const platform::Vec2 room = panel->sizeDelta * 0.5f - platform::Vec2{40.0f, 40.0f};
    const platform::Vec2 at = hint->Position() - panel->Position();
    EXPECT_LE(std::abs(at.x) + hint->sizeDelta.x * 0.5f, room.x);
    EXPECT_LE(std::abs(at.y) + hint->sizeDelta.y * 0.5f, room.y);
    for (const platform::GameObject* part : panel->Children()) {
        // Left out are the hint itself, hidden parts, the title and the glow by name, and anything
        // as wide as the panel, which would overlap every hint placed inside it.
        if (part != hint && part->ActiveSelf() && part->name != "Title" && part->name != "AvatarGlow" &&
            part->sizeDelta.x < panel->sizeDelta.x) {
            EXPECT_FALSE(Overlap(*hint, *part)) << part->name;
        }
    }
    EXPECT_NE(hint->GetComponent<platform::Text>()->text.find("played to the end"), std::string::npos);
}

TEST_F(Panels, ATileSaysItsLineInsideItsFrame) {
    Open();
    for (const char* tile : {"ClassicTableButton", "RoyalTableButton", "DailyDealButton"}) {
        const platform::GameObject* o = Obj(tile);
        ASSERT_NE(o, nullptr);
        const platform::GameObject* line = o->FindChild("Subtitle");
        ASSERT_NE(line, nullptr) << tile;
        // The frame and its corner studs take about 40 units of each side.
        EXPECT_LE(std::abs(line->Position().x - o->Position().x) + line->sizeDelta.x * 0.5f, o->sizeDelta.x * 0.5f - 40.0f)
            << tile;
        EXPECT_TRUE(line->GetComponent<platform::Text>()->oneLine) << tile << ": a long line is set smaller, not wrapped";
    }
}

TEST_F(Panels, TheTableRowIsThreeTilesOfOneSizeCentredUnderTheBanner) {
    Open();
    const std::vector<const platform::GameObject*> row = {Obj("ClassicTableButton"), Obj("RoyalTableButton"),
                                                          Obj("DailyDealButton")};
    for (const platform::GameObject* tile : row) {
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->sizeDelta, row.front()->sizeDelta) << tile->name;
        EXPECT_EQ(tile->Position().y, row.front()->Position().y) << tile->name;
    }
    // The canvas origin is in the middle, so a centred row has a left edge that is the exact
    // negative of its right edge.
    const float left = row.front()->Position().x - row.front()->sizeDelta.x * 0.5f;
    const float right = row.back()->Position().x + row.back()->sizeDelta.x * 0.5f;
    EXPECT_FLOAT_EQ(left, -right) << "the row leans to one side";
    EXPECT_FLOAT_EQ(row[1]->Position().x, Obj("QuickPlayButton")->Position().x);
    // Equal sizes and equal steps between centres together give equal gaps.
    EXPECT_FLOAT_EQ(row[1]->Position().x - row[0]->Position().x, row[2]->Position().x - row[1]->Position().x);
    // Clear of one another and inside the width every screen shape shows.
    EXPECT_FALSE(Overlap(*row[0], *row[1]));
    EXPECT_FALSE(Overlap(*row[1], *row[2]));
    EXPECT_LE(right, platform::kCanvasWidth * 0.5f - 40.0f);
}

// One press on a "Play now" button: which of the two it is, whether the exit question was open
// beneath the ad, and the screen that must follow.
struct PlayNowCase {
    const char* name;
    std::size_t feature;    ///< the "Play now" pressed: under Hi-Lo or under the wheel
    bool exitAsked;         ///< the ad came with the exit question (the back key on the menu)
    const char* opens;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure,
// where it would otherwise dump the raw bytes.
void PrintTo(const PlayNowCase& c, std::ostream* os) { *os << c.name; }

class HouseAdPlayNow : public MenuScene, public ::testing::WithParamInterface<PlayNowCase> {};

TEST_P(HouseAdPlayNow, OpensTheMiniGameItPromotesOnTheMainMenu) {
    const PlayNowCase c = GetParam();
    Open();
    harness->RunFor(1.0);
    // The promotion is registered before the ad opens, since the panel is expected to come up with
    // its two play buttons.
    platform::Promotion::Set(HousePromotion());
    if (c.exitAsked) {
        menu->OpenExitScreen();
        harness->Step();
        ASSERT_TRUE(Active("ExitScreen"));
    }
    platform::AdPanel* ad = platform::AdPanel::Open(*world, {});
    // This stops the test before the index below could run past the list.
    ASSERT_EQ(ad->playButtons.size(), 2u);
    harness->Click(ad->playButtons[c.feature]->gameObject());
    harness->Step();
    EXPECT_FALSE(platform::AdPanel::AnyOpen()) << "the ad makes way for the game at once";
    harness->RunFor(0.8);
    EXPECT_TRUE(Active(c.opens)) << c.opens;
    EXPECT_FALSE(Active("ExitScreen")) << "the exit question is answered as NO";
    // The menu must take the request off once it has served it; one left behind would open the
    // game again with the next menu.
    EXPECT_TRUE(platform::Promotion::Requested().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HouseAdPlayNow,
    ::testing::Values(PlayNowCase{"HiLo", 0, false, "MiniGameScreen"},
                      PlayNowCase{"Wheel", 1, false, "SpinnerFreeScreen"},
                      PlayNowCase{"HiLoOverTheExitQuestion", 0, true, "MiniGameScreen"},
                      PlayNowCase{"WheelOverTheExitQuestion", 1, true, "SpinnerFreeScreen"}),
    casenames::ByName{});

TEST_F(Panels, APlayNowTappedAwayFromTheMenuOpensItsGameWhenTheMenuOpens) {
    // Requested while there is no menu to hear it. The request waits until the menu opens, which
    // then shows the wheel without a click and clears it.
    platform::Promotion::Request(house::kSpinWheel);
    Open();
    harness->RunFor(0.8);
    EXPECT_TRUE(Active("SpinnerFreeScreen"));
    EXPECT_TRUE(platform::Promotion::Requested().empty());
}

TEST_F(Panels, ModeButtonLoadsOnlyOnce) {
    Open();
    Click("LevelsButton");
    EXPECT_TRUE(menu->StartLoadNextScene);
    EXPECT_EQ(GameManager::Instance()->CurrentGameMode, GameMode::LevelMode);
    EXPECT_EQ(GameManager::Instance()->SessionStartScene, Scenes::MainMenu);
    const std::size_t queued = world->fade().QueuedSteps();
    EXPECT_EQ(queued, 3U);
    // A second mode button while the load is under way must neither queue more fade steps, which
    // stay at 3, nor overwrite the mode chosen first.
    menu->PlaySurvivalMode();
    EXPECT_EQ(world->fade().QueuedSteps(), queued);
    EXPECT_EQ(GameManager::Instance()->CurrentGameMode, GameMode::LevelMode);
}

struct ConsentCase {
    const char* name;
    bool answerStored;
    bool dialogShown;
};

void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }

class ConsentAtLaunch : public MenuScene, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentAtLaunch, DialogShowsUntilAnAnswerIsStored) {
    // The fixture's SetUp stores an answer for every test, so the case without one has to delete
    // it before the menu opens.
    if (!GetParam().answerStored) {
        platform::Prefs::DeleteKey("UserConsent");
    }
    Open();
    EXPECT_EQ(menu->GDPRScreen->ActiveSelf(), GetParam().dialogShown);
}

INSTANTIATE_TEST_SUITE_P(Panels, ConsentAtLaunch,
                         ::testing::Values(ConsentCase{"no answer yet", false, true},
                                           ConsentCase{"answer stored", true, false}),
                         casenames::ByName{});

TEST_F(Panels, PrivacyDialogOpensWholeAgainAfterTheConsentWasGiven) {
    platform::Prefs::DeleteKey("UserConsent");
    Open();
    ASSERT_TRUE(Active("GDPRScreen"));
    Click("AcceptButton");
    harness->RunFor(0.6);
    ASSERT_FALSE(Active("GDPRScreen"));

    // Two rounds, because a closing that left the panel shrunk or deaf to touches would show only
    // when it is opened again. The scale is checked after 0.3 s, when the opening has finished.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        Click("MoreButton");
        Click("PrivacyButton");
        harness->RunFor(0.3);
        ASSERT_TRUE(Active("GDPRScreen"));
        EXPECT_EQ(Obj("PrivacyPanel")->localScale, (platform::Vec2{1, 1}));
        // The dialog takes touches: its accept button closes it again.
        Click("AcceptButton");
        harness->RunFor(0.6);
        EXPECT_FALSE(Active("GDPRScreen"));
    }
    // And the menu behind it takes touches again.
    Click("ProfileButton");
    harness->RunFor(0.6);
    EXPECT_EQ(Obj("ProfileDataScreen")->anchoredPosition, (platform::Vec2{0, 0}));
}

// ---------------------------------------------------------------- name panel

TEST_F(NamePanel, NameIsKeptAsTypedAndSaved) {
    Open();
    // Neither symbols nor outer spaces are altered: the name must match exactly in memory, in the
    // file and on the menu.
    for (const char* name : {"Zoë ♠ Krosh", "  spaced  "}) {
        SCOPED_TRACE(name);
        menu->OpenChangeNamePanel();
        harness->Step();
        Get<platform::InputField>("NameInput")->SetText(name);
        Click("SaveNameButton");
        EXPECT_EQ(SaveData::Instance()->userName, name);
        EXPECT_EQ(StoredProfile().userName, name);
        EXPECT_EQ(menu->OnScreenUserNameInMainMenu->text, name);
        harness->RunFor(0.45);
        EXPECT_TRUE(Active("ChangeNamePanel"));
        harness->RunFor(0.1);
        EXPECT_FALSE(Active("ChangeNamePanel"));
    }
}

TEST_F(NamePanel, BlankNameIsRefusedAndThePreviousOneStays) {
    WriteProfile(2000, 0, 0, "Mira");
    Open();
    menu->OpenChangeNamePanel();
    harness->Step();
    for (const std::string& blank : {std::string(), std::string("   "), std::string("\t \xE3\x80\x80\xC2\xA0")}) {
        SCOPED_TRACE(blank);
        Get<platform::InputField>("NameInput")->SetText(blank);
        Click("SaveNameButton");
        EXPECT_EQ(SaveData::Instance()->userName, "Mira");
        EXPECT_EQ(StoredProfile().userName, "Mira");
        EXPECT_EQ(menu->OnScreenUserNameInMainMenu->text, "Mira");
        EXPECT_EQ(LastCue(), "error_buzz");
        EXPECT_EQ(platform::Toast::Current()->Message(), "Type a name first: it cannot be empty.");
        // A saved name closes the panel after about half a second, so waiting 0.6 s shows that the
        // refusal really keeps it open.
        harness->RunFor(0.6);
        EXPECT_TRUE(Active("ChangeNamePanel"));
    }
}

TEST(PlayerName, BlankMeansNothingVisible) {
    for (const char* blank : {"", " ", "\t\n", "\xE3\x80\x80", "\xE2\x80\x8B\xC2\xA0"}) {
        EXPECT_TRUE(IsBlankName(blank)) << blank;
    }
    // The last entry is not valid text, yet it is not blank either: this check looks only for
    // something visible, and validity is judged separately.
    for (const char* shown : {"a", " a ", "\xE2\x99\xA0", "\xFF"}) {
        EXPECT_FALSE(IsBlankName(shown)) << shown;
    }
}

TEST_F(NamePanel, FieldShowsAHintOrACaretAndEnterConfirms) {
    WriteProfile(2000, 0, 0, "Mira");
    Open();
    menu->OpenChangeNamePanel();
    harness->Step();
    auto* input = Get<platform::InputField>("NameInput");
    // Emptied first because the panel opens with the current name in the field, and the hint shows
    // only when nothing is there.
    input->SetText({});
    EXPECT_EQ(input->textComponent->text, "Type your name");
    EXPECT_EQ(input->textComponent->color, input->placeholderColor);
    TypeInto("NameInput", "Otto");
    // The caret is part of the displayed text alone; the name saved below comes out without it.
    EXPECT_EQ(input->textComponent->text, "Otto|");
    EXPECT_EQ(input->textComponent->color, input->textColor);
    world->input().enter = true;
    harness->Step();
    EXPECT_EQ(SaveData::Instance()->userName, "Otto");
    EXPECT_EQ(input->textComponent->text, "Otto") << "no caret once editing ends";
    harness->RunFor(0.6);
    EXPECT_FALSE(Active("ChangeNamePanel"));
}

TEST_F(NamePanel, OpeningPutsTheCurrentNameIntoTheInput) {
    WriteProfile(2000, 0, 0, "Mira");
    Open();
    Click("ProfileButton");
    harness->RunFor(0.6);
    Click("ChangeNameButton");
    EXPECT_EQ(Get<platform::InputField>("NameInput")->text(), "Mira");
}

TEST_F(NamePanel, ControlCharactersAreRemoved) {
    Open();
    menu->OpenChangeNamePanel();
    harness->Step();
    // The literal is split after \x01 because a hex escape swallows every hex digit that follows,
    // and the "a" would become part of it. Control characters vanish without a space in their
    // place, which leaves "Anna!".
    Get<platform::InputField>("NameInput")->SetText(std::string("An\tn\x01" "a\x7F\r\n") + "\xC2\x85!");
    Click("SaveNameButton");
    EXPECT_EQ(SaveData::Instance()->userName, "Anna!");
    EXPECT_EQ(StoredProfile().userName, "Anna!");
}

TEST_F(NamePanel, InvalidUtf8IsRefusedAndThePanelStays) {
    WriteProfile(2000, 0, 0, "Mira");
    Open();
    menu->OpenChangeNamePanel();
    harness->Step();
    // Each string holds bytes that UTF-8 does not allow. The name is refused as a whole: dropping
    // only the faulty bytes would save the first one as something beginning with "Bad".
    for (const std::string& bad : {std::string("Bad\xC3\x28"), std::string("\xFF"), std::string("\xE2\x82"),
                                  std::string("\xC0\xAF"), std::string("\xED\xA0\x80")}) {
        const int cues = CuesPlayed();
        Get<platform::InputField>("NameInput")->SetText(bad);
        Click("SaveNameButton");
        EXPECT_EQ(SaveData::Instance()->userName, "Mira");
        EXPECT_EQ(StoredProfile().userName, "Mira");
        EXPECT_EQ(LastCue(), "error_buzz");
        // A refused save plays two cues, and the buzz has to be the last of them.
        EXPECT_EQ(CuesPlayed(), cues + 2);
        harness->RunFor(0.6);
        EXPECT_TRUE(Active("ChangeNamePanel"));
    }
}

TEST_F(NamePanel, InputHoldsAtMostTwentyCharacters) {
    Open();
    menu->OpenChangeNamePanel();
    harness->Step();
    // The field opens with the current name, which would use up part of the twenty characters.
    Get<platform::InputField>("NameInput")->SetText({});
    // Twenty-five letters are typed and the field stops at "t", the twentieth. The further letter
    // after that must not get in either.
    TypeInto("NameInput", "abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(Get<platform::InputField>("NameInput")->text(), "abcdefghijklmnopqrst");
    harness->Type("ö");
    Click("SaveNameButton");
    EXPECT_EQ(SaveData::Instance()->userName, "abcdefghijklmnopqrst");
}

TEST(PlayerName, CutsToTheLimitInCharactersNotBytes) {
    // Each suit takes three bytes, so four of them are twelve. A limit counted in bytes would cut
    // inside the second symbol and leave invalid text.
    EXPECT_EQ(CleanPlayerName("♠♣♦♥♠♣", 4), std::optional<std::string>("♠♣♦♥"));
    EXPECT_EQ(CleanPlayerName("a\tb", 20), std::optional<std::string>("ab"));
    EXPECT_EQ(CleanPlayerName("\xF4\x90\x80\x80", 20), std::nullopt) << "above U+10FFFF";
    EXPECT_EQ(CleanPlayerName("😀", 20), std::optional<std::string>("😀"));
}

}  // namespace
}  // namespace menu_test
