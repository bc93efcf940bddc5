/*
 * Runs the main menu: it shows the profile, opens and closes the panels, answers the back key and
 * starts matches. Sliding panels are moved by Slide, which records their targets in
 * m_slideTargets; dialogs are activated by ShowDialog and marked in m_closing while a coroutine
 * waits to hide them. BackPanels reads both records to tell what is open. Profile edits go into
 * SaveData, are written by SaveLoadManager and reach the labels through SetupProfileData. Match
 * choices are left on GameManager before StartGame or PlayMode changes the scene behind a fade.
 */
#include "menu/orvex_main_menu.hpp"

#include "ads/admanager.hpp"
#include "ads/admob_ads.hpp"
#include "ads/house_promotion.hpp"
#include "ads/orvex_privacy_updater.hpp"
#include "ads/reward_receivers.hpp"
#include "match/coins.hpp"
#include "match/first_match_tips.hpp"
#include "menu/pending_prize.hpp"
#include "profile/experience.hpp"
#include "profile/player_name.hpp"
#include "platform/services/device.hpp"
#include "platform/core/input.hpp"
#include "platform/services/log.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/screen_fade.hpp"
#include "platform/widgets/toast.hpp"
#include "platform/core/tween.hpp"
#include "platform/core/world.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "profile/statistics.hpp"
#include "shell/orvex_settings.hpp"
#include "state/daily_deal.hpp"
#include "state/opponent_level.hpp"
#include "shell/sound/orvex_sound_controller.hpp"

#include <algorithm>
#include <cstdio>

using platform::GameObject;
using platform::Ref;
using platform::Task;
using platform::Vec2;
using platform::WaitForSeconds;

namespace {

/// Free coins for a rewarded video: fewer once the balance is comfortable.
constexpr int kRewardThreshold = 2000;
// CheckRewardedVideo writes these two sums on the button as plain text, so a change here has to be
// made there too.
constexpr int kSmallReward = 500;
constexpr int kLargeReward = 2500;

/// Where the sliding panels rest when closed.
constexpr Vec2 kPlayOfflineClosed{0, -1445};
// A closed place must differ from {0, 0}, because SlidIn takes that target as the sign of an open
// panel.
constexpr Vec2 kProfileClosed{-1997, 0};
constexpr Vec2 kGameSettingsClosed{1645, 0};
constexpr Vec2 kAchievementsClosed{0, -1445};
constexpr Vec2 kInfoClosed{-2118, 0};

/// The sliding panels: the screen, its closed place, the seconds to slide in and out.
constexpr Orvex_MainMenu::SlidingPanel kPlayOfflinePanel{&Orvex_MainMenu::PlayofflineScreen, kPlayOfflineClosed, 0.5f,
                                                         0.4f};
// The screen is a pointer to member, so the table can be constexpr; OpenPanel and ClosePanel
// resolve it against the running menu.
constexpr Orvex_MainMenu::SlidingPanel kProfilePanel{&Orvex_MainMenu::ProfileDataScreen, kProfileClosed, 0.5f, 0.5f};
constexpr Orvex_MainMenu::SlidingPanel kGameSettingsPanel{&Orvex_MainMenu::GameSettingScreen, kGameSettingsClosed, 0.6f,
                                                          0.4f};
constexpr Orvex_MainMenu::SlidingPanel kAchievementsPanel{&Orvex_MainMenu::AchiementsScreen, kAchievementsClosed, 0.2f,
                                                          0.2f};
constexpr Orvex_MainMenu::SlidingPanel kInfoPanel{&Orvex_MainMenu::InfoScreen, kInfoClosed, 0.4f, 0.4f};

// Without a sound controller the cue is skipped, so callers need no check of their own.
void PlayCue(SoundType cue) {
    if (GameManager::Instance()->IsSFXControllerAvailable()) {
        Orvex_SoundController::Instance()->PlaySingleSFX(cue);
    }
}

void ShowInterstitialAd() {
    if (auto* ads = admanager::Instance()) {
        ads->ShowGenericVideoAd();
    }
}

// An empty reference is skipped, so a scene may leave out labels and SetupProfileData still fills
// the rest.
void SetText(const Ref<platform::Text>& label, const std::string& text) {
    if (platform::Text* t = label.get()) {
        t->text = text;
    }
}

void SetSlider(const Ref<platform::Slider>& slider, float value) {
    if (platform::Slider* s = slider.get()) {
        s->SetValue(value);
    }
}

/// The win rate as a percentage with at most seven significant digits, "0 %" before any match.
}  // namespace

// Searches the world when the cached reference is empty and keeps what it finds. The result is
// null when there is no world or no menu in it, so callers have to check.
Orvex_MainMenu* Orvex_MainMenu::Instance() {
    if (!instance && platform::World::Exists()) {
        instance = platform::World::Current().FindObjectOfType<Orvex_MainMenu>();
    }
    return instance.get();
}

void Orvex_MainMenu::Awake() {
    // The callback captures this menu, so OnDestroy has to take the registration back before the
    // object is gone.
    RewardReceivers::Register(RewardReceivers::kLobbyFreeCoins, *this, [this] { CompleteMethodmainmenu(); });
    GameManager::Instance()->InitializeGame();
    IntializePrivacy();
    InitializeAds();
}

void Orvex_MainMenu::Start() {
    DailyDeal::Disarm();
    CheckRewardedVideo();
    // Clears the seat choice of an earlier match; StartGame refuses to go on until a count is
    // chosen again.
    GameManager::Instance()->Gameplayers = GamePlayers::none;
    InitializeScene();
    InitializeSound();
    // Loaded before SetupProfileData, which draws from the live profile, and before the question
    // whether the profile exists in memory only.
    SaveLoadManager::LoadGame();
    SetupProfileData();
    if (SaveLoadManager::ProfileInMemoryOnly()) {
        platform::Toast::Show(SaveLoadManager::kInMemoryNote, 8.0f);
    }
    // A house ad's "Play now" opens its mini-game here (one tapped at the table, as the menu opens).
    platform::Promotion::SetOpener([this](const std::string& id) { return OpenPromoted(id); });
}

void Orvex_MainMenu::OnDestroy() {
    RewardReceivers::Unregister(RewardReceivers::kLobbyFreeCoins, *this);
    // The opener set in Start captures this menu as well; an empty one keeps a later ad tap from
    // calling into a destroyed object.
    platform::Promotion::SetOpener({});
}

// Returns true when the wanted mini-game is open at the end, including when it was open already,
// and false for an id the menu does not know. An unknown id is turned away before any panel is
// touched.
bool Orvex_MainMenu::OpenPromoted(const std::string& id) {
    const bool hiLo = id == house::kHiLo;
    if (!hiLo && id != house::kSpinWheel) {
        platform::Log::Warning("A house ad asked for '" + id + "', which the menu does not open");
        return false;
    }
    // The exit screen is not in the list from BackPanels, so the closing loop below would leave it
    // standing over the mini-game.
    if (ExitScreen && ExitScreen->ActiveInHierarchy()) {
        CloseExitScreen();
    }
    const Ref<GameObject>& wanted = hiLo ? MiniGameScreen : SpinnerFreeScreen;
    if (DialogOpen(wanted)) {
        return true;
    }
    // One panel at a time: what is open goes, top first (each close takes it off the stack).
    for (std::size_t i = 0, n = BackPanels().size(); i < n && AnyPanelOpen(); ++i) {
        // The number of passes is fixed by the list's size at the start, so the loop ends even if
        // some panel still reports itself open after its close.
        CloseTopPanel();
    }
    if (hiLo) {
        OpenMiniGameScreen();
    } else {
        OpenFreeSpiner();
    }
    return true;
}

void Orvex_MainMenu::Update() {
    // A quick tap whose press and release arrive in one frame counts as held for that frame.
    if (!platform::Input::BackKey() && !platform::Input::BackKeyDown()) {
        // Letting go of the key is what arms it again. A press that closed a panel sets the flag,
        // the frames in which the key stays held return early, and the first frame without the key
        // clears it.
        m_backTaken = false;
        return;
    }
    if (m_backTaken) {
        return;
    }
    // A new press on the open exit screen answers it as NO does, instead of asking for
    // another advertisement behind the question.
    if (platform::Input::BackKeyDown() && ExitScreen && ExitScreen->ActiveInHierarchy()) {
        m_backTaken = true;
        CloseExitScreen();
        return;
    }
    // With a panel open the back key only closes the top-most one, so the exit screen is
    // never stacked on an open panel; the press is spent until the key is let go.
    if (AnyPanelOpen()) {
        // The press is spent even when the key was already held before this frame, but only the
        // frame in which it goes down closes a panel. One long hold therefore cannot peel off
        // several panels.
        m_backTaken = true;
        if (platform::Input::BackKeyDown()) {
            CloseTopPanel();
        }
        return;
    }
    ShowInterstitialAd();
    OpenExitScreen();
}

// Lets other code put its own panel under the back key. Both functions are kept and called later,
// so what they capture must live as long as the menu uses them. CloseTopPanel calls `close`
// without testing it, so it must not be empty.
void Orvex_MainMenu::AddBackPanel(GameObject& panel, std::function<bool()> isOpen, std::function<void()> close) {
    m_extraBackPanels.push_back({Ref<GameObject>(&panel), std::move(isOpen), std::move(close)});
}

// Builds the list afresh on each call, pairing a panel with its own test for being open and its
// own way to close. The order of entries does not decide which panel is on top; CloseTopPanel goes
// by draw order. A new panel needs an entry here or through AddBackPanel for the back key to see
// it.
std::vector<Orvex_MainMenu::BackPanel> Orvex_MainMenu::BackPanels() {
    Orvex_MainMenu* self = this;
    // Sliding panels are judged by their last target and dialogs by activity and m_closing. The
    // inner lambdas copy the reference, so they do not depend on the argument staying alive.
    const auto slid = [self](const Ref<GameObject>& panel) { return [self, panel] { return self->SlidIn(panel); }; };
    const auto dialog = [self](const Ref<GameObject>& panel) { return [self, panel] { return self->DialogOpen(panel); }; };
    std::vector<BackPanel> panels = {
        {PlayofflineScreen, slid(PlayofflineScreen), [self] { self->closePlayOfflineScreen(); }},
        {ProfileDataScreen, slid(ProfileDataScreen), [self] { self->closeProfileScren(); }},
        {GameSettingScreen, slid(GameSettingScreen), [self] { self->closeGameSettings(); }},
        {AchiementsScreen, slid(AchiementsScreen), [self] { self->CloseAchiementsScreen(); }},
        {InfoScreen, slid(InfoScreen), [self] { self->closeInfoScreen(); }},
        {SpinnerFreeScreen, dialog(SpinnerFreeScreen), [self] { self->closeSSpinerScreen(); }},
        {MiniGameScreen, dialog(MiniGameScreen), [self] { self->closeMinigameScreen(); }},
        {CoinStoreScreen, dialog(CoinStoreScreen), [self] { self->closeCoinStoreScreen(); }},
        {AvatarChangeScreen, dialog(AvatarChangeScreen), [self] { self->CancelAvatarChange(); }},
        {ChangeNamePanel, dialog(ChangeNamePanel), [self] { self->CancelNameChange(); }},
        {ErrorPanelForNoCoins, dialog(ErrorPanelForNoCoins), [self] { self->CloseErrorPanel(); }},
        {RateUsMenu, dialog(RateUsMenu), [self] { self->RateUsLater(); }},
        {SettingsScreen, [self] { return self->SettingsScreen && self->SettingsScreen->ActiveInHierarchy(); },
         [self] { self->CloseSettingsScreen(); }},
        {GDPRScreen,
         [self] {
             // This dialog is not tracked in m_closing, so a last trigger of "close" on its
             // animator stands for being on its way out. Without an updater or an animator, being
             // active is enough to count as open.
             const GameObject* d = self->GDPRScreen.get();
             const auto* updater = d != nullptr ? d->GetComponent<Orvex_PrivacyUpdater>() : nullptr;
             return d != nullptr && d->ActiveInHierarchy() &&
                    (updater == nullptr || !updater->privacy || updater->privacy->LastTrigger() != "close");
         },
         [self] { self->ClosePrivacyDialog(); }},
    };
    panels.insert(panels.end(), m_extraBackPanels.begin(), m_extraBackPanels.end());
    return panels;
}

bool Orvex_MainMenu::AnyPanelOpen() {
    for (const BackPanel& p : BackPanels()) {
        // An entry whose object is gone or whose test is empty is passed over rather than called.
        if (p.panel && p.isOpen && p.isOpen()) {
            return true;
        }
    }
    return false;
}

bool Orvex_MainMenu::CloseTopPanel() {
    const std::vector<BackPanel> panels = BackPanels();
    // The top-most is the open one drawn last.
    const BackPanel* top = nullptr;
    // Each open panel met overwrites the one before, so the last visited wins: with the profile
    // drawn first and the avatar dialog after it, `top` ends on the avatar dialog. It points into
    // the local list, which lives until the method returns.
    world().VisitDrawOrder([&](GameObject& o) {
        for (const BackPanel& p : panels) {
            if (p.panel.get() == &o && p.isOpen && p.isOpen()) {
                top = &p;
            }
        }
    });
    // Reached when nothing is open, or when an open panel's object was not met in the draw order.
    if (top == nullptr) {
        return false;
    }
    top->close();
    return true;
}

void Orvex_MainMenu::IntializePrivacy() {
    // Without an adapter (a scene opened on its own) the stored answer is read directly.
    const AdmobAds* adapter = AdmobAds::Instance();
    const bool answered = adapter != nullptr ? adapter->UserConsentWasSet() : platform::Prefs::HasKey("UserConsent");
    if (!answered) {
        PrivacyDialogue();
    }
}

void Orvex_MainMenu::InitializeAds() {
    // PlayMode later stores this value as the session's start scene, so it has to be set before a
    // mode can be chosen.
    CurrentScene = Scenes::MainMenu;
    GameManager* gm = GameManager::Instance();
    if (gm->FirstLaunch) {
        gm->FirstLaunch = false;
    }
}

void Orvex_MainMenu::InitializeScene() {
    // Read once here and used for the scene changes that StartGame, LoadNextScene and MatchOffer
    // make.
    FadeDuration = Orvex_Settings::GetFadeDuration();
    platform::SetActiveIfPresent(SettingsScreen, false);
    platform::SetActiveIfPresent(ExitScreen, false);
}

void Orvex_MainMenu::InitializeSound() {
    if (GameManager::Instance()->IsSFXControllerAvailable()) {
        Orvex_SoundController::Instance()->PlayMusicLoop(SoundType::MenuMusic);
        if (!GameManager::Instance()->SoundOn) {
            SoundOff();  // the loop starts at its own volume
        }
    }
}

// ---------------------------------------------------------------- profile and free coins

void Orvex_MainMenu::SetupProfileData() {
    SaveData* profile = SaveData::Instance();
    // The profile shows the statistics' own count (matches played to the end) and the level
    // their experience has reached, so the two panels never tell different stories.
    const Statistics& statistics = Statistics::Live();
    const float progress = experience::Progress(statistics.experiencePoints);
    // The level is derived from the statistics, so a value put into the profile elsewhere is
    // replaced at the next redraw.
    profile->Level = statistics.Level();
    GameManager* gm = GameManager::Instance();
    // Every redraw clears the stake. An entry fee or prize must therefore be set after the last
    // call of this method, or the match would start with zeros.
    gm->EntryFee = 0;
    gm->PrizeAmount = 0;
    ShowAvatar(AvatarSprite(profile->ProfileImageId));
    SetText(OnScreenUserName, profile->userName);
    SetText(OnScreenUserNameInMainMenu, profile->userName);
    SetSlider(OnScreenUserRank, progress);
    SetSlider(OnScreenUserRankOnMainMenu, progress);
    SetText(ProfileuserCoins, std::to_string(profile->UserCoins));
    SetText(MainScreenUserCoins, std::to_string(profile->UserCoins));
    SetText(ProfileuserLevel, std::to_string(statistics.Level()));
    SetText(MainScreenUserLevel, "LV " + std::to_string(statistics.Level()));
    SetText(ProfileuserTotalgameLose, statistics.all.WinRateText());
    // First and second places both count as won: 3 firsts and 2 seconds show as 5.
    SetText(ProfileuserTotalgameWon, std::to_string(statistics.all.first + statistics.all.second));
    SetText(ProfileuserTotalgamePlayed, std::to_string(statistics.all.matches));
    SetText(DailyDealLine, DailyDealStatus());
    // The added views run last, when the profile's level and the menu's own labels are already up
    // to date.
    for (const auto& refresh : m_profileViews) {
        refresh();
    }
}

void Orvex_MainMenu::AddProfileView(std::function<void()> refresh) { m_profileViews.push_back(std::move(refresh)); }

// The sum on the button depends on the balance at this moment, so the methods that pay a reward or
// close the wheel or the mini-game call this again.
void Orvex_MainMenu::CheckRewardedVideo() {
    GameObject* button = FreeCoinButton.get();
    if (button == nullptr) {
        return;
    }
    button->SetActive(true);
    if (auto* label = button->GetComponentInChildren<platform::Text>(true)) {
        label->text = SaveData::Instance()->UserCoins >= kRewardThreshold ? "500" : "2500";
    }
}

// Nothing is paid here. The coins come through CompleteMethodmainmenu, the callback that Awake
// registered, and without an ad manager the tap does nothing.
void Orvex_MainMenu::ShowRewardedVideoForCoins() {
    if (auto* ads = admanager::Instance()) {
        ads->ShowRewardedVideAdGeneric(0);
    }
}

void Orvex_MainMenu::CompleteMethodmainmenu() { GiveReward(); }

void Orvex_MainMenu::GiveReward() {
    SaveData* profile = SaveData::Instance();
    // The sum is chosen from the balance at the time of payment, not when the video began: a
    // balance of 1999 earns 2500, one of 2000 earns 500.
    const int reward = profile->UserCoins >= kRewardThreshold ? kSmallReward : kLargeReward;
    profile->UserCoins = Coins::Add(profile->UserCoins, reward);
    SetupProfileData();
    // The save must come before the load, because loading reads the file over the live profile and
    // would otherwise bring back the balance without the reward.
    SaveLoadManager::SaveGame();
    SaveLoadManager::LoadGame();
    // Runs after the balance is settled, since the reward may have carried it over the threshold
    // and changed the next offer.
    CheckRewardedVideo();
}

// ---------------------------------------------------------------- table, seats, stake, start

void Orvex_MainMenu::OpenPlayOfflinegameScreen(int i) {
    GameManager::Instance()->online = i;
    OpenPanel(kPlayOfflinePanel);
}

void Orvex_MainMenu::closePlayOfflineScreen() { ClosePanel(kPlayOfflinePanel); }

// The argument is the position of the choice, not the number of seats: 0 stands for three players
// and 3 for six. Any other value plays the cue and keeps the earlier choice.
void Orvex_MainMenu::setPlayers(int i) {
    ButtonPressed();
    GameManager* gm = GameManager::Instance();
    switch (i) {
        case 0: gm->Gameplayers = GamePlayers::three; break;
        case 1: gm->Gameplayers = GamePlayers::Four; break;
        case 2: gm->Gameplayers = GamePlayers::Five; break;
        case 3: gm->Gameplayers = GamePlayers::six; break;
        default: break;
    }
}

// Takes a position from 0 to 2, from easy to hard; a value outside that range leaves the level as
// it was.
void Orvex_MainMenu::setOpponents(int i) {
    ButtonPressed();
    switch (i) {
        case 0: OpponentLevel::Choose(GameDificulty::easy); break;
        case 1: OpponentLevel::Choose(GameDificulty::Medium); break;
        case 2: OpponentLevel::Choose(GameDificulty::Hard); break;
        default: break;
    }
}

void Orvex_MainMenu::SetupPrize(int j) { GameManager::Instance()->PrizeAmount = j; }

void Orvex_MainMenu::SetupEntryFee(int i) {
    // A balance equal to the fee is enough: 50 coins pass for an entry of 50, while 49 open the
    // error panel. The fee is only noted here, not taken from the balance.
    if (SaveData::Instance()->UserCoins >= i) {
        CurrencySound();
        GameManager::Instance()->EntryFee = i;
        // Choosing a fee starts the match at once, so the seats must have been chosen before this
        // call.
        StartGame();
    } else {
        OpenErrorPanel();
        ErrorOccurSound();
    }
}

void Orvex_MainMenu::StartGame() {
    // A missing seat choice stops the start before anything moves, so the offline panel stays
    // where the player can still choose.
    if (GameManager::Instance()->Gameplayers == GamePlayers::none) {
        ErrorOccurSound();
        platform::Toast::Show(kChooseSeatsFirst);
        return;
    }
    // Slides the panel directly instead of through ClosePanel, which would add a button cue. For a
    // start that did not come from this panel the move simply leads to the place where it already
    // rests.
    Slide(PlayofflineScreen, kPlayOfflineClosed, 0.4f);
    ShowFadeScreen(false);
    world().fade().Cover(FadeDuration).LoadScene("LoadingScreen").Uncover(FadeDuration);
}

void Orvex_MainMenu::QuickPlayGame() {
    GameManager* gm = GameManager::Instance();
    gm->online = 1;
    ButtonPressed();
    // Position 1 means four players. It has to be set before SetupEntryFee, which goes straight on
    // to StartGame and would be refused without a seat count.
    setPlayers(1);
    SetupEntryFee(50);
    gm->PrizeAmount = 300;
}

void Orvex_MainMenu::PlayDailyDeal() {
    ButtonPressed();
    // The deal is armed with the device's date before the scene changes; Start disarms it when the
    // menu opens again.
    DailyDeal::Arm(platform::Device::Today());
    StartGame();
}

std::string Orvex_MainMenu::DailyDealStatus() {
    const Statistics& statistics = Statistics::Live();
    // Without a daily match played there is no best place or streak to report, so the line gives
    // the terms of the deal instead.
    if (statistics.dailyPlayed == 0) {
        return "4 players, Hard, no entry";
    }
    const bool today = statistics.dailyLast == platform::Device::Today();
    // A streak of 1 played today reads "Played today" and ends "1 day in a row"; a streak of 3
    // last played on another day starts with "Best" and ends "3 days in a row".
    return std::string(today ? "Played today \u00b7 best " : "Best ") + Statistics::Ordinal(statistics.dailyBest) +
           " \u00b7 " + std::to_string(statistics.dailyStreak) + (statistics.dailyStreak == 1 ? " day" : " days") +
           " in a row";
}

void Orvex_MainMenu::OpenErrorPanel() {
    platform::Log::Info("Error for no money");
    ShowDialog(ErrorPanelForNoCoins);
}

// ---------------------------------------------------------------- cues

void Orvex_MainMenu::ButtonPressed() { PlayCue(SoundType::ButtonPressed); }

void Orvex_MainMenu::CurrencySound() { PlayCue(SoundType::VirtualItemPurchased); }

void Orvex_MainMenu::ErrorOccurSound() {
    PlayCue(SoundType::errorSound);
    // Vibration has its own switch and works without a sound controller.
    if (GameManager::Instance()->VibrationOn) {
        platform::Device::Vibrate();
    }
}

// ---------------------------------------------------------------- sliding panels

void Orvex_MainMenu::OpenPanel(const SlidingPanel& panel) {
    ButtonPressed();
    // The target {0, 0} does double duty: it is the open position and the value SlidIn looks for.
    Slide(this->*panel.screen, {0, 0}, panel.openSeconds);
    ShowFadeScreen(true);
}

void Orvex_MainMenu::ClosePanel(const SlidingPanel& panel) {
    ButtonPressed();
    Slide(this->*panel.screen, panel.closed, panel.closeSeconds);
    // The backdrop goes as the slide begins, not when it ends, and SlidIn already reports the
    // panel closed by then.
    ShowFadeScreen(false);
}

void Orvex_MainMenu::CloseDialog(const Ref<GameObject>& dialog, Task (Orvex_MainMenu::*hide)()) {
    ButtonPressed();
    // Marked as closing before the wait starts, so a back press during the animation passes over
    // this dialog instead of closing it a second time.
    BeginClose(dialog);
    StartCoroutine((this->*hide)());
}

// Leaves the dialog active for `seconds` so that its closing animation can be seen, then turns it
// off. The member pointer is copied into the coroutine and resolved after the wait, so nothing
// refers to the caller's variables when it resumes.
Task Orvex_MainMenu::HideAfter(Ref<GameObject> Orvex_MainMenu::*dialog, float seconds) {
    co_await WaitForSeconds(seconds);
    platform::SetActiveIfPresent(this->*dialog, false);
}

void Orvex_MainMenu::OpenProfileScreen() { OpenPanel(kProfilePanel); }
void Orvex_MainMenu::closeProfileScren() { ClosePanel(kProfilePanel); }
void Orvex_MainMenu::OpenGameSettings() { OpenPanel(kGameSettingsPanel); }

void Orvex_MainMenu::closeGameSettings() {
    ClosePanel(kGameSettingsPanel);
    // Only counts how often the settings were closed; no advertisement is shown from here.
    GameManager::Instance()->showadOnSetting += 1;
}

void Orvex_MainMenu::OpenAchiementsScreen() { OpenPanel(kAchievementsPanel); }
void Orvex_MainMenu::CloseAchiementsScreen() { ClosePanel(kAchievementsPanel); }
void Orvex_MainMenu::OpeninfoScreen() { OpenPanel(kInfoPanel); }
void Orvex_MainMenu::closeInfoScreen() { ClosePanel(kInfoPanel); }

// ---------------------------------------------------------------- animated dialogs

void Orvex_MainMenu::OpenMiniGameScreen() {
    ButtonPressed();
    ShowDialog(MiniGameScreen);
}

void Orvex_MainMenu::closeMinigameScreen() { CloseDialog(MiniGameScreen, &Orvex_MainMenu::closeMinigameAction); }

Task Orvex_MainMenu::closeMinigameAction() {
    co_await WaitForSeconds(0.4f);
    platform::SetActiveIfPresent(MiniGameScreen, false);
    GameManager* gm = GameManager::Instance();
    // The counter rises with each close, so every second one brings an advertisement: 0 shows it,
    // 1 does not, 2 shows it again.
    if (gm->ShowAdOnHILO % 2 == 0) {
        ShowInterstitialAd();
    }
    gm->ShowAdOnHILO += 1;
    // The mini-game may have changed the balance, and with it the sum offered for a video.
    CheckRewardedVideo();
}

void Orvex_MainMenu::OpenAvatarChangeScreen() { ShowDialog(AvatarChangeScreen); }

// Makes the picture picked in ChangeProfilePicture permanent. Until this call `profileid` is only
// a preview, which CancelAvatarChange can still take back.
void Orvex_MainMenu::SaveProfilePicID() {
    // The confirmed avatar is written at once: the menu reads the file over the live profile
    // whenever it opens, so an avatar left for a later save was lost at the next start.
    SaveData::Instance()->ProfileImageId = profileid;
    SaveLoadManager::SaveGame();
    SetupProfileData();
    BeginClose(AvatarChangeScreen);
    StartCoroutine(closeAvatarScreen());
}

void Orvex_MainMenu::CancelAvatarChange() {
    // The pictures go back to the avatar the profile keeps.
    profileid = SaveData::Instance()->ProfileImageId;
    ShowAvatar(AvatarSprite(profileid));
    BeginClose(AvatarChangeScreen);
    StartCoroutine(closeAvatarScreen());
}

Task Orvex_MainMenu::closeAvatarScreen() { return HideAfter(&Orvex_MainMenu::AvatarChangeScreen, 0.4f); }

void Orvex_MainMenu::OpenChangeNamePanel() {
    ButtonPressed();
    ShowDialog(ChangeNamePanel);
    if (GameObject* panel = ChangeNamePanel.get()) {
        if (auto* input = panel->GetComponentInChildren<platform::InputField>(true)) {
            // The same limit is passed to CleanPlayerName on saving, so the field does not accept
            // more than the check will keep.
            input->characterLimit = kNameLimit;
            input->SetTextWithoutNotify(SaveData::Instance()->userName);
        }
    }
}

void Orvex_MainMenu::SaveChangeNamePanelandClose() {
    ButtonPressed();
    GameObject* panel = ChangeNamePanel.get();
    auto* input = panel != nullptr ? panel->GetComponentInChildren<platform::InputField>(true) : nullptr;
    // Without an input field there is no name to read, so nothing is saved and the panel stays
    // open.
    if (input == nullptr) {
        return;
    }
    // The name is kept as typed, but it is shown everywhere and written to the save file:
    // control characters go, text that is not UTF-8 is refused and the panel stays open.
    const std::optional<std::string> name = CleanPlayerName(input->text(), static_cast<std::size_t>(kNameLimit));
    if (!name) {
        platform::Log::Warning("The typed name is not valid UTF-8; the name is not changed");
        ErrorOccurSound();
        return;
    }
    // A name of nothing but spaces would leave the top bar and the profile blank.
    if (IsBlankName(*name)) {
        platform::Toast::Show("Type a name first: it cannot be empty.");
        ErrorOccurSound();
        return;
    }
    // The field gets the cleaned name, so it shows what is saved even when control characters were
    // dropped.
    input->SetTextWithoutNotify(*name);
    SaveData::Instance()->userName = *name;
    // Written first, then read back: loading replaces the live profile with the file, and the new
    // name would be lost the other way round.
    SaveLoadManager::SaveGame();
    SaveLoadManager::LoadGame();
    BeginClose(ChangeNamePanel);
    StartCoroutine(CloseNameChangeAction());
    SetupProfileData();
}

void Orvex_MainMenu::CancelNameChange() { CloseDialog(ChangeNamePanel, &Orvex_MainMenu::CloseNameChangeAction); }

Task Orvex_MainMenu::CloseNameChangeAction() { return HideAfter(&Orvex_MainMenu::ChangeNamePanel, 0.5f); }

void Orvex_MainMenu::CloseErrorPanel() { CloseDialog(ErrorPanelForNoCoins, &Orvex_MainMenu::actionforcloseError); }

Task Orvex_MainMenu::actionforcloseError() { return HideAfter(&Orvex_MainMenu::ErrorPanelForNoCoins, 0.4f); }

void Orvex_MainMenu::OpenCoinStoreScreen() {
    ButtonPressed();
    ShowDialog(CoinStoreScreen);
}

void Orvex_MainMenu::closeCoinStoreScreen() {
    CloseDialog(CoinStoreScreen, &Orvex_MainMenu::closeCoinStoreScreenAction);
}

Task Orvex_MainMenu::closeCoinStoreScreenAction() { return HideAfter(&Orvex_MainMenu::CoinStoreScreen, 0.5f); }

void Orvex_MainMenu::OpenFreeSpiner() {
    ButtonPressed();
    ShowDialog(SpinnerFreeScreen);
    // The wheel brings up the backdrop as the sliding panels do, so closeSSpinerScreen has to take
    // it away again.
    ShowFadeScreen(true);
}

void Orvex_MainMenu::closeSSpinerScreen() {
    ButtonPressed();
    // A prize that is showing is the player's: closing the wheel collects it.
    if (GameObject* screen = SpinnerFreeScreen.get()) {
        // Collected before the rest of the closing, so that the video offer below and the redraw
        // in closeSpinnerAction work with the balance that includes the prize.
        if (auto* wheel = screen->GetComponentInChildren<PendingPrize>(true); wheel != nullptr && wheel->PrizeWaiting()) {
            wheel->CollectPrize();
        }
    }
    // The wheel's animation hangs on the separate `Spinner` animator, so BeginClose is not used
    // and the closing mark is set by hand. Without it the back key would still see the wheel as
    // open during the wait.
    m_closing.push_back(SpinnerFreeScreen);
    if (platform::Animator* animator = Spinner.get()) {
        animator->SetTrigger("close");
    }
    StartCoroutine(closeSpinnerAction());
    ShowFadeScreen(false);
    CheckRewardedVideo();
}

Task Orvex_MainMenu::closeSpinnerAction() {
    co_await WaitForSeconds(0.3f);
    // The labels are redrawn after the wait, which is when a prize collected on closing appears in
    // the coins shown.
    SetupProfileData();
    platform::SetActiveIfPresent(SpinnerFreeScreen, false);
}

namespace {

/// The rate-us dialog's line for `stars` chosen (0: none yet).
std::string RatingLine(int stars) {
    if (stars <= 0) {
        return "Enjoying Dorrik Krosh? Tap the stars to rate it.";
    }
    const std::string chosen = stars == 1 ? "1 star" : std::to_string(stars) + " stars";
    return "You chose " + chosen + ": RATE NOW takes " + (stars == 1 ? "it" : "them") + " to the store.";
}

}  // namespace

void Orvex_MainMenu::RateGame() {
    // The stars are set before the dialog appears, so it opens with the stored choice already lit.
    ShowRating(ChosenRating());
    ShowDialog(RateUsMenu);
}

// Zero means that no rating was chosen yet. The clamp guards against a stored value out of range:
// 9 reads as 5 and -2 as 0.
int Orvex_MainMenu::ChosenRating() { return std::clamp(platform::Prefs::GetInt(kRatingKey, 0), 0, 5); }

void Orvex_MainMenu::ChooseRating(int stars) {
    ButtonPressed();
    // The lower bound is 1 here, unlike in ChosenRating, so a tap always stores a real rating and
    // cannot return to "none".
    stars = std::clamp(stars, 1, 5);
    platform::Prefs::SetInt(kRatingKey, stars);
    ShowRating(stars);
}

void Orvex_MainMenu::ShowRating(int stars) {
    for (std::size_t i = 0; i < RateStars.size(); ++i) {
        if (platform::Image* star = RateStars[i].get()) {
            // Chosen stars in full, the others dimmed: the row reads as a rating of so many.
            star->color = static_cast<int>(i) < stars ? platform::Color::White() : platform::Color{0.45f, 0.45f, 0.5f, 0.7f};
        }
    }
    SetText(RateUsMessage, RatingLine(stars));
}

// The common way out of the dialog: the back key comes here, and RateItNow ends with it after
// saving.
void Orvex_MainMenu::RateUsLater() {
    BeginClose(RateUsMenu);
    StartCoroutine(RateUsLaterAction());
}

Task Orvex_MainMenu::RateUsLaterAction() { return HideAfter(&Orvex_MainMenu::RateUsMenu, 0.5f); }

// ---------------------------------------------------------------- plain screens

void Orvex_MainMenu::OpenSettingsScreen() {
    ButtonPressed();
    platform::SetActiveIfPresent(SettingsScreen, true);
}

void Orvex_MainMenu::CloseSettingsScreen() {
    ButtonPressed();
    platform::SetActiveIfPresent(SettingsScreen, false);
}

void Orvex_MainMenu::OpenExitScreen() {
    ButtonPressed();
    platform::SetActiveIfPresent(ExitScreen, true);
}

void Orvex_MainMenu::CloseExitScreen() {
    ButtonPressed();
    platform::SetActiveIfPresent(ExitScreen, false);
}

void Orvex_MainMenu::PrivacyDialogue() {
    platform::SetActiveIfPresent(GDPRScreen, true);
    if (GameObject* dialog = GDPRScreen.get()) {
        if (auto* updater = dialog->GetComponent<Orvex_PrivacyUpdater>(); updater != nullptr && updater->privacy) {
            // BackPanels takes a last trigger of "close" as a dialog on its way out, so the
            // trigger is reset when the dialog is shown again.
            updater->privacy->ResetTrigger("close");
        }
    }
}

void Orvex_MainMenu::ClosePrivacyDialog() {
    if (GameObject* dialog = GDPRScreen.get()) {
        if (auto* updater = dialog->GetComponent<Orvex_PrivacyUpdater>()) {
            // With an updater the closing is left to it; a dialog without one is simply switched
            // off, so it can be closed in either case.
            updater->Dismiss();
        } else {
            dialog->SetActive(false);
        }
    }
}

void Orvex_MainMenu::ExitGame() { platform::Device::Quit(); }

// ---------------------------------------------------------------- avatar, rating, switches, reset

void Orvex_MainMenu::ChangeProfilePicture(int i) {
    // The negative test must come first, since casting a negative index to an unsigned type would
    // give a huge number. A refused index leaves the current preview alone.
    if (i < 0 || static_cast<std::size_t>(i) >= ProfilePics.size()) {
        platform::Log::Warning("No avatar picture with index " + std::to_string(i));
        return;
    }
    profileid = i;
    ShowAvatar(ProfilePics[static_cast<std::size_t>(i)]);
}

void Orvex_MainMenu::RateItNow() {
    SaveData::Instance()->DoneRating = true;
    // A device without a store yields an empty address, so the single test below covers both that
    // case and a store address that is not set.
    const std::string url = platform::Device::HasAppStore() ? Orvex_Settings::GetRateUsURL() : std::string();
    const int stars = ChosenRating();
    // No rating gives "Thank you!", a rating of 1 thanks for "your star" and a rating of 4 for
    // "your 4 stars".
    const std::string thanks = stars == 0 ? "Thank you!"
                               : "Thank you for your " + (stars == 1 ? std::string("star") : std::to_string(stars) + " stars") + "!";
    if (!url.empty()) {
        platform::Device::OpenURL(url);
        platform::Toast::Show(thanks + " The store page opens in your web browser.");
    } else {
        platform::Toast::Show(thanks + " There is no store page to open on this device.");
    }
    // DoneRating was set on the live profile above, so it must reach the file before the load
    // reads that file back.
    SaveLoadManager::SaveGame();
    SaveLoadManager::LoadGame();
    RateUsLater();
}

void Orvex_MainMenu::SoundOnOff() {
    GameManager* gm = GameManager::Instance();
    if (gm->SoundOn) {
        gm->SoundOn = false;
        SoundOff();
    } else {
        SoundOn();
        gm->SoundOn = true;
    }
    // Called once the flag has its new value, whichever branch ran, so the switch that is kept
    // matches what is heard.
    gm->KeepSwitches();
}

void Orvex_MainMenu::SoundOff() {
    if (GameManager::Instance()->IsSFXControllerAvailable()) {
        Orvex_SoundController::Instance()->TurnOffSound();
    }
}

void Orvex_MainMenu::SoundOn() {
    if (GameManager::Instance()->IsSFXControllerAvailable()) {
        Orvex_SoundController::Instance()->TurnOnSound();
    }
}

void Orvex_MainMenu::VibrationOnOff() {
    GameManager* gm = GameManager::Instance();
    gm->VibrationOn = !gm->VibrationOn;
    gm->KeepSwitches();
}

void Orvex_MainMenu::ResetGame() {
    // The old profile is dropped before the saved one is reset, and a default is installed before
    // LoadGame runs. The statistics and the first-match tips are reset by calls of their own.
    SaveData::SetInstance(nullptr);
    SaveLoadManager::ResetSavedGame();
    SaveData::InstallDefault();
    SaveLoadManager::LoadGame();
    Statistics::Reset();
    FirstMatchTips::Forget();
}

void Orvex_MainMenu::OpenMoreGames() {
    ButtonPressed();
    // Without a store the player gets a message and no address is opened.
    if (!platform::Device::HasAppStore()) {
        platform::Toast::Show("Our other games are in the app stores: there is no store page to open here.");
        return;
    }
    platform::Device::OpenURL(kMoreGamesURL);
    platform::Toast::Show("The store page of our games opens in your web browser.");
}

// ---------------------------------------------------------------- level-mode kit

void Orvex_MainMenu::PlayLevelsMode() { PlayMode(GameMode::LevelMode); }

void Orvex_MainMenu::PlaySurvivalMode() { PlayMode(GameMode::SurvivalMode); }

void Orvex_MainMenu::PlayMode(GameMode mode) {
    // Blocks a second start while the fade is still running. MatchOffer sets the same flag when it
    // resumes a level or survival match, so a mode button cannot change the scene under it.
    if (StartLoadNextScene) {
        return;
    }
    ButtonPressed();
    StartLoadNextScene = true;
    GameManager* gm = GameManager::Instance();
    gm->SessionStartScene = CurrentScene;
    // Set before LoadNextScene, which picks its target scene from this mode.
    gm->CurrentGameMode = mode;
    LoadNextScene();
}

void Orvex_MainMenu::LoadNextScene() {
    GameManager* gm = GameManager::Instance();
    const Scenes target = gm->CurrentGameMode == GameMode::SurvivalMode ? SurvivalModeScene : NextScene;
    std::string scene;
    if (EnableLoadingScreen) {
        // With the loading screen enabled, the real target is left on GameManager and the loading
        // screen is opened in its place; otherwise the target is loaded directly.
        gm->NextSceneToLoad = target;
        scene = SceneName(Scenes::LoadingScreen);
    } else {
        scene = SceneName(target);
    }
    world().fade().Cover(FadeDuration).LoadScene(scene).Uncover(FadeDuration);
}

// ---------------------------------------------------------------- entry points without effect

void Orvex_MainMenu::loadFriends() {}
void Orvex_MainMenu::Login() {}
// The cast marks the argument as unused on purpose and keeps the compiler from warning about it.
void Orvex_MainMenu::reportScore(long score) { (void)score; }
void Orvex_MainMenu::OpenLeaderBoard(std::string whichboard) { (void)whichboard; }
void Orvex_MainMenu::ShareGame() {}
void Orvex_MainMenu::OpenPrivacyUrl() {}
void Orvex_MainMenu::SetUserConsent() {}
void Orvex_MainMenu::onCompleteIni() { platform::Log::Info("Initialized cloud service"); }

// ---------------------------------------------------------------- helpers

void Orvex_MainMenu::Slide(const Ref<GameObject>& panel, Vec2 target, float seconds) {
    if (GameObject* p = panel.get()) {
        // Each panel has one entry, found by its object, so a repeated slide updates the last
        // target instead of adding another.
        const auto known = std::find_if(m_slideTargets.begin(), m_slideTargets.end(),
                                        [p](const auto& entry) { return entry.first.get() == p; });
        if (known != m_slideTargets.end()) {
            known->second = target;
        } else {
            m_slideTargets.emplace_back(panel, target);
        }
        // The target is recorded before the move starts, so SlidIn answers by where the panel is
        // heading and not by where it is during the slide.
        world().tweens().AnchorPos(*p, target, seconds, true);
    }
}

void Orvex_MainMenu::ShowFadeScreen(bool shown) { platform::SetActiveIfPresent(fadeScreen, shown); }

void Orvex_MainMenu::FireClose(const Ref<GameObject>& dialog) {
    if (GameObject* d = dialog.get()) {
        // A dialog without an animator closes without an animation; BeginClose still marks it, and
        // the caller's coroutine still hides it.
        if (auto* animator = d->GetComponentInChildren<platform::Animator>(true)) {
            animator->SetTrigger("close");
        }
    }
}

void Orvex_MainMenu::ShowDialog(const Ref<GameObject>& dialog) {
    // Removes every mark for this dialog, as it may have been added more than once. A mark left
    // over from an earlier close would make DialogOpen deny a reopened dialog, and the back key
    // would pass it over.
    std::erase(m_closing, dialog);
    platform::SetActiveIfPresent(dialog, true);
}

// Starts the closing but does not hide the dialog; the caller has to start the coroutine that
// does. The mark stays after hiding, until ShowDialog removes it.
void Orvex_MainMenu::BeginClose(const Ref<GameObject>& dialog) {
    FireClose(dialog);
    m_closing.push_back(dialog);
}

bool Orvex_MainMenu::DialogOpen(const Ref<GameObject>& dialog) const {
    const GameObject* d = dialog.get();
    // A dialog counts as open when its object exists, is active in the hierarchy and is not marked
    // as closing. Activity alone is not enough, because it stays active while its closing
    // animation plays.
    return d != nullptr && d->ActiveInHierarchy() && std::find(m_closing.begin(), m_closing.end(), dialog) == m_closing.end();
}

bool Orvex_MainMenu::SlidIn(const Ref<GameObject>& panel) const {
    const auto known = std::find_if(m_slideTargets.begin(), m_slideTargets.end(),
                                    [&panel](const auto& entry) { return entry.first == panel; });
    // A panel that was never slid has no entry and counts as closed, so panels must start out at
    // their closed places.
    return panel && known != m_slideTargets.end() && known->second == Vec2{0, 0};
}

// An index that does not fit the list falls back to the first picture: with 8 pictures, both -1
// and 8 give picture 0. An empty list gives an empty name.
std::string Orvex_MainMenu::AvatarSprite(int index) const {
    if (index >= 0 && static_cast<std::size_t>(index) < ProfilePics.size()) {
        return ProfilePics[static_cast<std::size_t>(index)];
    }
    return ProfilePics.empty() ? std::string() : ProfilePics.front();
}

// Updates the picture on the profile panel and the one on the main menu together; either may be
// absent without holding up the other.
void Orvex_MainMenu::ShowAvatar(const std::string& sprite) {
    if (platform::Image* image = profilePic.get()) {
        image->sprite = sprite;
    }
    if (platform::Image* image = ProfilePicMainMenu.get()) {
        image->sprite = sprite;
    }
}
