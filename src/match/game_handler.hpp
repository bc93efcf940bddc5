#pragma once

#include "platform/widgets/confirm_dialog.hpp"
#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"
#include "table/table_match.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

/// The card table's match handler: charges the entry fee when the table opens, names the two
/// winners and the `Dorrik` when the match ends, pays the prize into the profile, offers the
/// rewarded double reward, and owns the table's non-card interface (the `Krosh` banner, the
/// pause menu, the way home or into a new match) and its sound cues. One per card-table scene.
class GameHandler final : public platform::Component, public TableMatch {
    /// Cache of `Instance`.
    static platform::Ref<GameHandler> instance;

public:
    /// The match handler of the open scene (looked up again once the cached one is gone), or null.
    [[nodiscard]] static GameHandler* Instance();

    /// Called once per match, right after the match end has filled the result (for recorders).
    using MatchEndObserver = std::function<void(const GameHandler&)>;
    static void SetMatchEndObserver(MatchEndObserver observer);

    platform::Ref<platform::Text> BetAmount;
    platform::Ref<platform::Text> TotalPrizeFor1st;
    /// The pause menu panel, slid in and out horizontally.
    platform::Ref<platform::GameObject> GamePauseScreen;
    /// Dimming layer behind the pause menu and the `Krosh` banner.
    platform::Ref<platform::GameObject> FadeBackground;
    platform::Ref<platform::GameObject> KroshImage;
    /// True while the pause menu is open; the user's hand takes no touch then.
    bool GamePaused = false;
    /// The back key opens and closes the pause menu here; off where the hosting scene answers it.
    bool AnswersBackKey = true;
    platform::Ref<platform::GameObject> GameCompletePanel;
    /// First winner, second winner and loser; empty until the match ends (the table may set `Dorrik` first).
    platform::Ref<platform::GameObject> Winner1;
    platform::Ref<platform::GameObject> Winner2;
    platform::Ref<platform::GameObject> Dorrik;
    /// Avatar sprite keys, indexed by a profile image id; an id outside the list shows the first.
    std::vector<std::string> ListOfProfileImages;
    platform::Ref<platform::Text> Winner1Name;
    platform::Ref<platform::Text> Winner2Name;
    platform::Ref<platform::Text> DorrikName;
    platform::Ref<platform::Text> Winner1Amount;
    platform::Ref<platform::Text> Winner2Amount;
    platform::Ref<platform::Text> DorrikAmount;
    platform::Ref<platform::Image> Winner1Image;
    platform::Ref<platform::Image> Winner2Image;
    platform::Ref<platform::Image> DorrikImage;
    /// Set when the match ends; the players stop and the table hands out no more turns.
    bool win = false;
    /// An online table: the server's places decide the result. Until `TakeServerResult` gives
    /// them, the match end stops the table and waits for them.
    bool AwaitsServerResult = false;
    /// Shows `GameManager::PrizeAmount` while the match runs.
    platform::Ref<platform::Text> TotalBetAmount;
    /// Offers the rewarded video; shown only when the user has won a prize.
    platform::Ref<platform::GameObject> DoubleRewardButton;
    /// The video button's caption: what the video adds ("+600" for a prize of 300).
    platform::Ref<platform::Text> DoubleRewardLabel;
    /// The result panel's account of the user's match: the headline ("You won!", "3rd place",
    /// "You are the Dorrik"), the line under it (place, coins won or lost, balance), the level
    /// with its bar and the experience the match earned, and the banner of a level reached.
    platform::Ref<platform::Text> ResultHeadline;
    platform::Ref<platform::Text> ResultDetail;
    platform::Ref<platform::Text> ResultLevel;
    platform::Ref<platform::Slider> ResultLevelBar;
    platform::Ref<platform::GameObject> LevelUpBanner;
    platform::Ref<platform::Text> LevelUpLabel;
    /// Under the `Krosh` banner: who picks up the pile.
    platform::Ref<platform::Text> KroshTaker;

    /// Asked before the pause menu's Home and Restart give up the entry fee (none: they act at once).
    platform::Ref<platform::ConfirmDialog> LeaveConfirm;
    /// How to play, opened over the pause menu; while it is shown the back key closes it alone.
    platform::Ref<platform::GameObject> RulesPanel;

    /// Sets the game-time scale to the chosen table speed and registers `GiveReward` as the
    /// receiver of the match result's rewarded video.
    void Awake() override;
    /// Gives time back if a full-screen ad was holding it.
    void OnDestroy() override;
    /// Holds game time while a full-screen ad covers the table, and answers the back key: it
    /// closes an open question, goes home from the result panel, and otherwise opens or
    /// closes the pause menu.
    void Update() override;
    /// Going to the background while the match runs: the pause menu opens (without its click)
    /// with the panel already in place and game time frozen at once, so nothing moves while
    /// the player is away and the menu is what he finds on coming back.
    void OnApplicationPause(bool paused) override;
    /// Table opening: shows the stake, charges the entry fee, counts the match and saves.
    void Start() override;

    /// Fills the stake labels.
    void SetupVariables();
    /// Ends the match: winners, `Dorrik`, result panel, prize, save. Runs its work once per
    /// match; later calls keep the result as it was decided.
    // The match as the table sees it.
    [[nodiscard]] bool MatchDecided() const noexcept override { return win; }
    [[nodiscard]] bool MatchPaused() const noexcept override { return GamePaused; }
    void SetDorrik(platform::GameObject* player) override { Dorrik = player; }
    void ShowGameCompletePAnel() override;
    /// The server's result (seat objects; null where nobody): the match end names these, and
    /// runs now if it was waiting for them.
    void TakeServerResult(platform::GameObject* winner1, platform::GameObject* winner2, platform::GameObject* dorrik);
    /// The table ended the match and the result from the server is not in yet.
    [[nodiscard]] bool WaitsForServerResult() const noexcept { return m_endWaiting; }
    /// Names the `Dorrik` (and the second winner if still open) from the cards in hand.
    void DecideWinnersAndDorrik();
    /// Fills the result panel, updates the profile and plays the result cues.
    void setupWinnersDetails();
    /// Asks the ad facade for a rewarded video for the match result (reward receiver 1).
    void ShowRewardedVideoForCoins();
    /// Pays the rewarded video's bonus (twice the prize), once per match.
    void GiveReward();
    void CompleteMethodgame();

    /// Shows the `Krosh` banner and hides it 1.5 s later.
    void ShowKroshScreen();
    /// The same, naming `taker` (a seat object) as the one who picks up the pile.
    void ShowKroshScreen(const platform::GameObject* taker) override;
    /// The result panel's headline for the user finishing in `place` (1 the first out), or as
    /// the `Dorrik`.
    [[nodiscard]] static std::string HeadlineFor(int place, bool dorrik);
    /// The user's place in the ended match: 1 and 2 the winners, the number of seats the `Dorrik`.
    [[nodiscard]] int UserPlaceNumber() const;
    /// The name a seat goes by at the table ("You" for the user's seat).
    [[nodiscard]] static std::string SeatName(const platform::GameObject* seat);
    void HideKroshScreen();
    void OpenPauseMenu();
    /// Freezes game time (scheduled 0.6 s after the pause menu opens).
    void setTimeScalezero();
    /// Closes the pause menu; game time runs again at the chosen table speed.
    void ClosePauseMenu();
    void GotoHomeScreen();
    /// Loads the named scene (a new match at the table); with fewer coins than the entry, says
    /// so and stays.
    void RestartGame(std::string scene);
    /// Whether the profile holds the coins of the table's entry.
    [[nodiscard]] static bool CanPayEntry();
    /// The pause menu's Home: asks first whether the entry may be lost, then goes home.
    void AskGoHome();
    /// The pause menu's Restart: asks first whether the entry may be charged again, then restarts.
    void AskRestart(std::string scene);
    /// Whether a full-screen ad is holding the table's game time.
    [[nodiscard]] bool HeldByAd() const noexcept { return m_heldByAd; }

    // Sound cues; each plays nothing without a sound controller.
    void ButtonPressed();
    /// Card-throw cue, for every card that goes on the pile.
    void CardThrowSound() override;
    /// The user's turn cue, with a vibration when vibration is on.
    void PlayerTurn() override;
    void KroshSound();
    void LevelCompleteSound();
    void LevelFailedSound();

    /// Whether the match end has run.
    [[nodiscard]] bool MatchEnded() const noexcept { return m_matchEnded; }
    /// Whether the rewarded bonus of this match has been paid.
    [[nodiscard]] bool RewardGiven() const noexcept { return m_rewardGiven; }
    /// The avatar sprite key for a profile image id (the first avatar for an id outside the list).
    [[nodiscard]] std::string AvatarFor(int profileImageId) const;

    [[nodiscard]] std::span<const platform::NamedMethod> NamedMethods() const override;

private:
    void FillSlot(const platform::GameObject* player, bool winnerSlot, platform::Text* name, platform::Text* amount,
                  platform::Image* image);
    void LeaveTable(const std::string& scene);
    /// With fewer coins than the entry: the error cue and a note, and true.
    bool RefuseUnpaidRestart();
    /// The pause menu's opening without its sound cue.
    void ShowPauseMenu();
    /// The pause panel where its opening slide ends, at once.
    void PlacePauseMenuAtRest();

    void HoldTimeUnderAd();
    void AnswerBackKey();
    /// Writes the user's place, coins and balance on the result panel.
    void ShowUserResult();
    /// Writes the level, its bar and the experience earned; shows the banner of a level reached.
    void ShowExperience(std::int64_t pointsBefore, std::int64_t pointsAfter);

    bool m_matchEnded = false;
    bool m_endWaiting = false;
    /// The server's places, once given.
    bool m_serverResult = false;
    platform::Ref<platform::GameObject> m_serverWinner1;
    platform::Ref<platform::GameObject> m_serverWinner2;
    platform::Ref<platform::GameObject> m_serverDorrik;
    bool m_heldByAd = false;
    float m_scaleBeforeAd = 1.0f;
    bool m_rewardGiven = false;
    /// Coins the match brought the user: the prize for a winner (three times it after the
    /// video), minus the entry otherwise.
    int m_userCoins = 0;
    /// The result as decided at the match end; a later call puts these back.
    platform::Ref<platform::GameObject> m_winner1;
    platform::Ref<platform::GameObject> m_winner2;
    platform::Ref<platform::GameObject> m_dorrik;
};
