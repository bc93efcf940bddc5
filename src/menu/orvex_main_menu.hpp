#pragma once

#include "profile/save_data.hpp"
#include "platform/core/object.hpp"
#include "platform/core/task.hpp"
#include "platform/widgets/ui.hpp"
#include "state/game_manager.hpp"

#include <functional>
#include <span>
#include <utility>
#include <string>
#include <vector>

/// The main menu's controller: shows the profile, offers free coins for a rewarded video,
/// takes the table kind, seat count and stake and starts a match through the loading screen,
/// and opens and closes every panel, dialog and switch of the menu. One per menu scene.
class Orvex_MainMenu final : public platform::Component {
public:
    /// The menu of the open scene, looked up again once the cached one is gone.
    [[nodiscard]] static Orvex_MainMenu* Instance();

    /// Loads the profile once per process, offers the consent dialog and marks the first launch.
    void Awake() override;
    /// Clears the seat choice, starts the menu music and shows the freshly loaded profile.
    void Start() override;
    /// Withdraws the free-coins reward receiver.
    void OnDestroy() override;
    /// Watches the back key. With a panel or dialog open, a press closes the top-most one and
    /// does nothing else; with none open, each frame it is held asks for an interstitial and
    /// opens the exit screen.
    void Update() override;
    /// Closes the top-most open panel or dialog (as its own close control does, without saving
    /// what it was editing); false when none is open.
    bool CloseTopPanel();
    /// Whether any panel or dialog that the back key closes is open.
    [[nodiscard]] bool AnyPanelOpen();
    /// Adds a panel of the scene to those the back key closes: `isOpen` tells whether it is
    /// showing, `close` closes it as its own close control does.
    void AddBackPanel(platform::GameObject& panel, std::function<bool()> isOpen, std::function<void()> close);

    // Start-up steps.
    void IntializePrivacy();
    void InitializeAds();
    void InitializeScene();
    void InitializeSound();

    // Profile display and free coins.
    /// Writes the profile into every label that shows it, then runs each profile view's refresh:
    /// the one moment those views change.
    void SetupProfileData();
    /// Adds a view of the profile, refreshed each time the profile is shown anew.
    void AddProfileView(std::function<void()> refresh);
    void CheckRewardedVideo();
    void ShowRewardedVideoForCoins();
    void CompleteMethodmainmenu();
    void GiveReward();

    // Table kind, seats, stake and start.
    void OpenPlayOfflinegameScreen(int i);
    void closePlayOfflineScreen();
    /// The computer players' level from the table setup (0 Easy, 1 Medium, 2 Hard); kept for
    /// the next tables and quick play.
    void setOpponents(int i);
    void setPlayers(int i);
    void SetupPrize(int j);
    void SetupEntryFee(int i);
    void StartGame();
    void QuickPlayGame();
    /// Closes the avatar chooser or the name panel without keeping what was picked or typed
    /// (their close buttons and the back key).
    void CancelAvatarChange();
    void CancelNameChange();
    /// The main screen's daily deal tile: today's deal at a 4-seat Hard table, no entry.
    void PlayDailyDeal();
    /// The daily deal tile's line: the best place and the days in a row, or what the deal is.
    [[nodiscard]] static std::string DailyDealStatus();
    void OpenErrorPanel();

    // Cues.
    void ButtonPressed();
    void CurrencySound();
    void ErrorOccurSound();

    // Sliding panels.
    void OpenProfileScreen();
    void closeProfileScren();
    void OpenGameSettings();
    void closeGameSettings();
    void OpenAchiementsScreen();
    void CloseAchiementsScreen();
    void OpeninfoScreen();
    void closeInfoScreen();

    // Animated dialogs.
    void OpenMiniGameScreen();
    void closeMinigameScreen();
    platform::Task closeMinigameAction();
    void OpenAvatarChangeScreen();
    void SaveProfilePicID();
    platform::Task closeAvatarScreen();
    void OpenChangeNamePanel();
    void SaveChangeNamePanelandClose();
    platform::Task CloseNameChangeAction();
    void CloseErrorPanel();
    platform::Task actionforcloseError();
    void OpenCoinStoreScreen();
    void closeCoinStoreScreen();
    platform::Task closeCoinStoreScreenAction();
    void OpenFreeSpiner();
    void closeSSpinerScreen();
    platform::Task closeSpinnerAction();
    /// Opens the mini-game a house ad's "Play now" asked for (`house::kHiLo`, `house::kSpinWheel`)
    /// over the main screen, answering an open exit question as NO and closing other panels.
    bool OpenPromoted(const std::string& id);
    void RateGame();
    void RateUsLater();
    platform::Task RateUsLaterAction();
    /// Chooses `stars` (1 to 5) on the rate-us dialog: they light up, the line under them says
    /// what RATE NOW does with them, and the choice is kept for the next opening.
    void ChooseRating(int stars);
    /// The stars chosen on the rate-us dialog (0: none yet).
    [[nodiscard]] static int ChosenRating();

    // Plain screens.
    void OpenSettingsScreen();
    void CloseSettingsScreen();
    void OpenExitScreen();
    void CloseExitScreen();
    void PrivacyDialogue();
    void ExitGame();

    // Avatar, rating, switches, reset, links.
    void ChangeProfilePicture(int i);
    void RateItNow();
    void SoundOnOff();
    void SoundOff();
    void SoundOn();
    void VibrationOnOff();
    void ResetGame();
    void OpenMoreGames();

    // Level-mode kit.
    void PlayLevelsMode();
    void PlaySurvivalMode();
    void LoadNextScene();

    // Entry points without effect that controls may be bound to.
    void loadFriends();
    void Login();
    static void reportScore(long score);
    void OpenLeaderBoard(std::string whichboard);
    void ShareGame();
    void OpenPrivacyUrl();
    void SetUserConsent();
    void onCompleteIni();

    /// The store page that lists the publisher's other games.
    static constexpr const char* kMoreGamesURL = "https://play.google.com/store/apps/dev?id=TheQuillmoorStudios";
    /// Longest player name, in characters.
    static constexpr int kNameLimit = static_cast<int>(SaveData::kNameLimit);
    /// What a stake tapped before the number of players says.
    static constexpr const char* kChooseSeatsFirst = "Choose the number of players first, then a stake.";

    // Scene data.
    static inline platform::Ref<Orvex_MainMenu> instance;
    bool ShowInterstitial = false;
    float FadeDuration = 0.5f;
    bool StartLoadNextScene = false;
    bool EnableLoadingScreen = false;
    Scenes NextScene = Scenes::LevelSelection;
    Scenes SurvivalModeScene = Scenes::LevelSelection;
    bool EnableSurvivalMode = false;
    std::string ShareMessage;
    platform::Ref<platform::GameObject> GDPRScreen;
    platform::Ref<platform::GameObject> SettingsScreen;
    platform::Ref<platform::GameObject> ExitScreen;
    Scenes CurrentScene = Scenes::MainMenu;
    platform::Ref<platform::GameObject> ProfileDataScreen;
    platform::Ref<platform::GameObject> PlayofflineScreen;
    platform::Ref<platform::GameObject> SettingScreen;
    platform::Ref<platform::GameObject> AchiementsScreen;
    platform::Ref<platform::GameObject> SpinnerFreeScreen;
    platform::Ref<platform::GameObject> InfoScreen;
    platform::Ref<platform::GameObject> GameSettingScreen;
    platform::Ref<platform::GameObject> CoinStoreScreen;
    platform::Ref<platform::GameObject> ChangeNamePanel;
    platform::Ref<platform::GameObject> ErrorPanelForNoCoins;
    platform::Ref<platform::GameObject> fadeScreen;
    platform::Ref<platform::Slider> BetAmountSlider;
    platform::Ref<platform::Text> BetAmount;
    platform::Ref<platform::Text> OnScreenUserName;
    platform::Ref<platform::Text> OnScreenUserNameInMainMenu;
    platform::Ref<platform::Slider> OnScreenUserRank;
    platform::Ref<platform::Slider> OnScreenUserRankOnMainMenu;
    platform::Ref<platform::Text> ProfileuserCoins;
    platform::Ref<platform::Text> MainScreenUserCoins;
    /// The level badge of the main screen's top bar ("LV 3").
    platform::Ref<platform::Text> MainScreenUserLevel;
    platform::Ref<platform::Text> ProfileuserLevel;
    /// The daily deal tile's line (see `DailyDealStatus`).
    platform::Ref<platform::Text> DailyDealLine;
    platform::Ref<platform::Text> ProfileuserTotalgamePlayed;
    platform::Ref<platform::Text> ProfileuserTotalgameWon;
    platform::Ref<platform::Text> ProfileuserTotalgameLose;
    platform::Ref<platform::GameObject> AvatarChangeScreen;
    /// Avatar pictures (sprite keys), indexed by `ProfileImageId`.
    std::vector<std::string> ProfilePics;
    platform::Ref<platform::Image> profilePic;
    platform::Ref<platform::Image> ProfilePicMainMenu;
    int profileid = 0;
    platform::Ref<platform::GameObject> MiniGameScreen;
    bool _isAvailable = false;
    bool _isAuthenticated = false;
    platform::Ref<platform::Button> LeaderBoardButton;
    platform::Ref<platform::GameObject> FreeCoinButton;
    platform::Ref<platform::Animator> Spinner;
    platform::Ref<platform::GameObject> RateUsMenu;
    /// The rate-us dialog's five stars, left to right, and the line that says what they mean.
    std::vector<platform::Ref<platform::Image>> RateStars;
    platform::Ref<platform::Text> RateUsMessage;
    /// The preference that keeps the stars chosen.
    static constexpr const char* kRatingKey = "RateStars";

    /// A panel that slides in over the lobby, with the fade screen behind it, and back to its
    /// closed place.
    struct SlidingPanel {
        platform::Ref<platform::GameObject> Orvex_MainMenu::*screen;
        platform::Vec2 closed;
        float openSeconds;
        float closeSeconds;
    };

private:
    /// With the click: slides the panel in (or back to its closed place) and shows (hides) the fade.
    void OpenPanel(const SlidingPanel& panel);
    void ClosePanel(const SlidingPanel& panel);
    /// With the click: fires the dialog's "close" and starts `hide`, the wait that deactivates it.
    void CloseDialog(const platform::Ref<platform::GameObject>& dialog, platform::Task (Orvex_MainMenu::*hide)());
    /// Deactivates the dialog `seconds` later.
    platform::Task HideAfter(platform::Ref<platform::GameObject> Orvex_MainMenu::*dialog, float seconds);
    /// Slides a panel's anchored position to `target`, in whole units.
    void Slide(const platform::Ref<platform::GameObject>& panel, platform::Vec2 target, float seconds);
    void ShowFadeScreen(bool shown);
    /// Lights the first `stars` of the rate-us dialog and says what they mean.
    void ShowRating(int stars);
    /// Fires "close" on the first animator of the dialog or below it.
    static void FireClose(const platform::Ref<platform::GameObject>& dialog);
    /// The avatar picture for an index, the first one for an index outside the list.
    [[nodiscard]] std::string AvatarSprite(int index) const;
    void ShowAvatar(const std::string& sprite);
    /// Shows an animated dialog (and forgets that it was closing).
    void ShowDialog(const platform::Ref<platform::GameObject>& dialog);
    /// Fires "close" on a dialog and remembers that it is on its way out.
    void BeginClose(const platform::Ref<platform::GameObject>& dialog);
    [[nodiscard]] bool DialogOpen(const platform::Ref<platform::GameObject>& dialog) const;
    [[nodiscard]] bool SlidIn(const platform::Ref<platform::GameObject>& panel) const;
    void ClosePrivacyDialog();
    /// With the click: opens the next scene in `mode`, once.
    void PlayMode(GameMode mode);

    struct BackPanel {
        platform::Ref<platform::GameObject> panel;
        std::function<bool()> isOpen;
        std::function<void()> close;
    };
    [[nodiscard]] std::vector<BackPanel> BackPanels();
    std::vector<BackPanel> m_extraBackPanels;
    std::vector<std::function<void()>> m_profileViews;
    /// Where each sliding panel was last sent.
    std::vector<std::pair<platform::Ref<platform::GameObject>, platform::Vec2>> m_slideTargets;
    /// Dialogs whose "close" has fired and whose wait has not ended yet.
    std::vector<platform::Ref<platform::GameObject>> m_closing;
    /// The back press that closed a panel counts once, until the key is let go.
    bool m_backTaken = false;
};
